#include "engine/image/JpegDecoder.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "engine/base/Log.h"
#include "engine/image/ImageSize.h"

namespace engine {

namespace {

// Progressive files may carry any number of scans; beyond this many the file is taken as hostile.
constexpr int kMaxScans = 256;

// The libjpeg error manager with the jump back into runJpeg and what the decode shares with it. It
// lives in decodeJpeg's frame, outside the function that calls setjmp.
struct JpegRead {
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    jmp_buf jump;
    size_t maxBytes = 0;
    const std::string* name = nullptr;
    char message[JMSG_LENGTH_MAX] = "";
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

void onError(j_common_ptr cinfo) {
    auto* read = reinterpret_cast<JpegRead*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, read->message);
    std::longjmp(read->jump, 1);
}

// Warnings are corrupt or missing data (a truncated file among them): the picture is refused.
void onMessage(j_common_ptr cinfo, int level) {
    if (level < 0) onError(cinfo);
}

void onProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        auto* read = reinterpret_cast<JpegRead*>(cinfo->err);
        std::snprintf(read->message, sizeof read->message, "more than %d scans", kMaxScans);
        std::longjmp(read->jump, 1);
    }
}

// False when libjpeg failed (read->message says why) or the size was refused (message empty, the refusal
// is logged already).
bool runJpeg(jpeg_decompress_struct* cinfo, const unsigned char* bytes, size_t size, JpegRead* read) {
    if (setjmp(read->jump)) return false;
    jpeg_create_decompress(cinfo);
    cinfo->progress = &read->progress;
    jpeg_mem_src(cinfo, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK) {
        std::snprintf(read->message, sizeof read->message, "CMYK pictures are not supported");
        return false;
    }
    if (!checkImageSize(cinfo->image_width, cinfo->image_height, read->maxBytes, *read->name)) return false;
    // The decoder's own buffers (whole-image coefficients for progressive files) stay within the bound too.
    cinfo->mem->max_memory_to_use = static_cast<long>(read->maxBytes) * 2;
    cinfo->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(cinfo);
    const size_t rowBytes = static_cast<size_t>(cinfo->output_width) * 4;
    read->width = static_cast<int>(cinfo->output_width);
    read->height = static_cast<int>(cinfo->output_height);
    read->pixels.resize(rowBytes * cinfo->output_height);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = &read->pixels[rowBytes * cinfo->output_scanline];
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

bool isJpeg(const unsigned char* bytes, size_t size) {
    return bytes && size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool decodeJpeg(const unsigned char* bytes, size_t size, size_t maxBytes, const std::string& name, Image& out) {
    if (!isJpeg(bytes, size)) {
        log("image: %s: not a JPEG file", name.c_str());
        return false;
    }
    JpegRead read;
    read.maxBytes = maxBytes;
    read.name = &name;
    jpeg_decompress_struct cinfo = {};
    cinfo.err = jpeg_std_error(&read.errors);
    read.errors.error_exit = onError;
    read.errors.emit_message = onMessage;
    read.progress.progress_monitor = onProgress;
    const bool ok = runJpeg(&cinfo, bytes, size, &read);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) {
        if (read.message[0]) log("image: %s: broken JPEG: %s", name.c_str(), read.message);
        return false;
    }
    out = Image(read.width, read.height, std::move(read.pixels));
    out.setSourceInfo(false, 8);
    return true;
}

}  // namespace engine

#include "engine/image/PngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/image/ImageSize.h"

namespace engine {

namespace {

// What the libpng callbacks and the decoding step share. It lives in decodePng's frame, outside the
// function that calls setjmp, so nothing in it is left indeterminate by a longjmp.
struct PngRead {
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    size_t offset = 0;
    size_t maxBytes = 0;
    const std::string* name = nullptr;
    char message[160] = "";
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    int bitDepth = 8;
    std::vector<unsigned char> pixels;
    std::vector<png_bytep> rows;
};

void onError(png_structp png, png_const_charp message) {
    auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(read->message, sizeof read->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {
    // Warnings (an odd ancillary chunk, a doubtful colour profile) do not stop the picture.
}

void readBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (length > read->size - read->offset) png_error(png, "the file is truncated");
    std::memcpy(data, read->bytes + read->offset, length);
    read->offset += length;
}

// Runs libpng over read->bytes; false when it failed (read->message says why) or the size was refused
// (then read->message is empty: the refusal is logged already).
bool runPng(png_structp png, png_infop info, PngRead* read) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, read, readBytes);
    // The size is judged by checkImageSize against the caller's bound, not by libpng's own side limit.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    if (!checkImageSize(width, height, read->maxBytes, *read->name)) return false;
    read->hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    read->bitDepth = colourType == PNG_COLOR_TYPE_PALETTE ? 8 : depth;

    // Only layout transforms: no png_set_gamma or alpha mode, so samples keep their stored values.
    png_set_expand(png);  // palette to RGB, low grey depths to 8 bits, tRNS to alpha
    png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // no effect when the picture has alpha already
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected row layout");

    read->width = static_cast<int>(width);
    read->height = static_cast<int>(height);
    read->pixels.resize(static_cast<size_t>(width) * height * 4);
    read->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) read->rows[y] = &read->pixels[static_cast<size_t>(y) * width * 4];
    png_read_image(png, read->rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool isPng(const unsigned char* bytes, size_t size) {
    return bytes && size >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

bool decodePng(const unsigned char* bytes, size_t size, size_t maxBytes, const std::string& name, Image& out) {
    if (!isPng(bytes, size)) {
        log("image: %s: not a PNG file", name.c_str());
        return false;
    }
    PngRead read;
    read.bytes = bytes;
    read.size = size;
    read.maxBytes = maxBytes;
    read.name = &name;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        log("image: %s: out of memory", name.c_str());
        return false;
    }
    const bool ok = runPng(png, info, &read);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        if (read.message[0]) log("image: %s: broken PNG: %s", name.c_str(), read.message);
        return false;
    }
    out = Image(read.width, read.height, std::move(read.pixels));
    out.setSourceInfo(read.hasAlpha, read.bitDepth);
    return true;
}

}  // namespace engine

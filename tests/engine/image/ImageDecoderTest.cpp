/*
 * Tests the image decoder by comparing its pixels with those of independent programs, and checks
 * that damaged or oversize input is refused. The fixture fills a temporary folder by running a
 * Python script, cjpeg and djpeg. The reader functions turn their output into a Reference, which
 * expectSamePicture compares byte by byte with the decoded Image. A replaced operator new records
 * the largest request while a flag is set, so the size tests can see what a decode asked for. The
 * flag and the record are shared by the whole program: a test clears the record, sets the flag,
 * decodes, and drops the flag, in that order.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/image/ImageDecoder.h"
#include "engine/image/WdpCodec.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

// The largest single allocation made through operator new while `g_watchAllocations` is set: shows that
// a refused picture asked for nothing big.
namespace {
std::atomic<bool> g_watchAllocations{false};
std::atomic<size_t> g_largestAllocation{0};
}  // namespace

// Serves the whole test program, not just this suite, so it must behave as a normal operator new
// while the flag is off. Memory that a C library takes straight from malloc does not pass through
// here and is not recorded.
void* operator new(size_t size) {
    if (g_watchAllocations.load(std::memory_order_relaxed)) {
        size_t seen = g_largestAllocation.load(std::memory_order_relaxed);
        // A failed exchange reloads `seen`, so the loop ends either when this size is stored or
        // when another thread has stored one at least as large. The maximum therefore never goes
        // down while threads race.
        while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {}
    }
    // malloc(0) may return null, which would be mistaken for running out of memory, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The replaced operator new allocates with malloc, so free is the matching release (gcc cannot see that).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

std::vector<unsigned char> bytesOf(const std::string& s) {
    return std::vector<unsigned char>(s.begin(), s.end());
}

// Builds a new decoder for each call, so a bound set by one test cannot leak into the next. The
// name is what the tests later look for in the log.
bool decode(const std::vector<unsigned char>& bytes, engine::Image& out, const std::string& name = "test.png",
            size_t maxBytes = engine::ImageDecoder::kDefaultMaxBytes) {
    engine::ImageDecoder decoder;
    decoder.setMaxBytes(maxBytes);
    return decoder.decode(bytes.data(), bytes.size(), name, out);
}

// Returns the matching names without their suffix, so "rgba8.rgba" gives "rgba8" and the caller
// can add ".png" or ".rgba" again. A folder that cannot be opened gives an empty list.
std::vector<std::string> filesEndingIn(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The strict comparison skips a file whose whole name is the suffix, which would leave
            // an empty name, and keeps the subtraction below from wrapping.
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(name.substr(0, name.size() - suffix.size()));
        }
        closedir(dir);
    }
    // readdir promises no order; sorting makes the cases run in the same sequence each time.
    std::sort(names.begin(), names.end());
    return names;
}

// A reference picture: "W H\n" and W*H*4 bytes (the Python reader's output), or a binary PNM from djpeg.
struct Reference {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// Only the first newline ends the header, since pixel bytes may hold the value 10 too. If the
// header cannot be read, rgba stays empty and the size check in expectSamePicture reports it.
Reference readRgbaFile(const std::string& path) {
    const std::vector<unsigned char> bytes = test_support::readFileBytes(path);
    Reference ref;
    const auto end = std::find(bytes.begin(), bytes.end(), '\n');
    if (end == bytes.end() ||
        std::sscanf(std::string(bytes.begin(), end).c_str(), "%d %d", &ref.width, &ref.height) != 2)
        return ref;
    ref.rgba.assign(end + 1, bytes.end());
    return ref;
}

// Widens grey or RGB samples to RGBA with alpha 255, so that a JPEG reference has the same layout
// as the decoder's output. An unreadable header leaves rgba empty.
Reference readPnm(const std::string& path) {
    const std::string text = test_support::readFile(path);
    Reference ref;
    char kind = 0;
    int maxValue = 0, used = 0;
    // %n stores how many characters were read and is not counted in the result, hence 4 and not 5.
    // For "P6\n37 23\n255\n" it gives 12, so the samples start at 13.
    if (std::sscanf(text.c_str(), "P%c %d %d %d%n", &kind, &ref.width, &ref.height, &maxValue, &used) != 4) return ref;
    const int channels = kind == '6' ? 3 : 1;
    const size_t start = static_cast<size_t>(used) + 1;  // one whitespace byte ends the header
    for (size_t i = 0; i < static_cast<size_t>(ref.width) * ref.height; ++i) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data()) + start + i * channels;
        if (channels == 3)
            ref.rgba.insert(ref.rgba.end(), {p[0], p[1], p[2], 255});
        else
            ref.rgba.insert(ref.rgba.end(), {p[0], p[0], p[0], 255});
    }
    return ref;
}

// The ASSERT lines return from this helper only, so the calling test goes on to its next case. The
// size check must come before the loop, which indexes both buffers with one counter.
void expectSamePicture(const engine::Image& image, const Reference& ref) {
    ASSERT_EQ(image.getWidth(), ref.width);
    ASSERT_EQ(image.getHeight(), ref.height);
    ASSERT_EQ(image.getData().size(), ref.rgba.size());
    size_t differing = 0;
    // Counts the differing bytes instead of expecting each one, so a wrong picture gives one
    // message and not thousands.
    for (size_t i = 0; i < ref.rgba.size(); ++i) differing += image.getData()[i] != ref.rgba[i];
    EXPECT_EQ(differing, 0u) << "first pixel: " << int(image.getData()[0]) << "," << int(image.getData()[1]) << ","
                             << int(image.getData()[2]) << "," << int(image.getData()[3]) << " vs " << int(ref.rgba[0])
                             << "," << int(ref.rgba[1]) << "," << int(ref.rgba[2]) << "," << int(ref.rgba[3]);
}

class ImageDecoderTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs its tools without
    // a folder.
    void SetUp() override { ASSERT_FALSE(folder.path().empty()); }

    // Every PNG fixture of the Python writer, with the pixels its reader found.
    std::vector<std::string> makePngFixtures() {
        // The script gets the folder as its argument and leaves pairs there: a .png file and a
        // .rgba file with the expected pixels. Tests that need only the files ignore the returned
        // names.
        const test_support::ProgramRun run = test_support::runProgram(
            {BRAMBLE_PYTHON, BRAMBLE_SOURCE_DIR "/tests/engine/image/png_reference.py", folder.path()});
        EXPECT_EQ(run.status, 0);
        return filesEndingIn(folder.path(), ".rgba");
    }

    // A grey (PGM) or colour (PPM) gradient turned into a JPEG by cjpeg.
    std::string makeJpeg(const std::string& name, bool colour, const std::vector<std::string>& options) {
        // Neither side is a multiple of 8, so the JPEG has partly filled blocks at its right and
        // bottom edges.
        const int w = 37, h = 23;
        std::string pnm =
            std::string(colour ? "P6" : "P5") + "\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The largest values are 36 * 7 = 252 and 22 * 11 = 242, which fit in a byte; x *
                // y reaches 792 and so is taken modulo 256.
                pnm += static_cast<char>(x * 7);
                if (colour) {
                    pnm += static_cast<char>(y * 11);
                    pnm += static_cast<char>((x * y) % 256);
                }
            }
        const std::string source = folder.write(name + ".pnm", pnm);
        const std::string jpeg = folder / (name + ".jpg");
        std::vector<std::string> argv = {BRAMBLE_CJPEG};
        // The options go before the output and source names, as cjpeg expects its switches ahead
        // of the input file.
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"-outfile", jpeg, source});
        EXPECT_EQ(test_support::runProgram(argv).status, 0);
        return jpeg;
    }

    // Decodes with the command line tool into a file beside the JPEG. With -pnm it writes PGM for
    // grey and PPM for colour, the two kinds that readPnm tells apart.
    Reference djpeg(const std::string& jpeg) {
        const std::string out = jpeg + ".ref.pnm";
        EXPECT_EQ(test_support::runProgram({BRAMBLE_DJPEG, "-pnm", "-outfile", out, jpeg}).status, 0);
        return readPnm(out);
    }

    // GoogleTest makes a new fixture object for each test, so each test must produce the files it
    // reads and cannot count on those of another.
    test_support::TempFolder folder{"engine-image"};
};

TEST_F(ImageDecoderTest, EveryKindOfPngGivesTheSamplesAnIndependentReaderFinds) {
    const std::vector<std::string> names = makePngFixtures();
    // Colour types and depths, palettes with and without tRNS, tRNS on grey and colour, interlaced files
    // and the gamma and colour-space chunks: see png_reference.py.
    ASSERT_GE(names.size(), 35u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        engine::Image image;
        // Stops at the first picture that fails to decode, since comparing an unfilled image would
        // only add noise.
        ASSERT_TRUE(decode(test_support::readFileBytes(folder / (name + ".png")), image, name));
        expectSamePicture(image, readRgbaFile(folder / (name + ".rgba")));
    }
}

TEST_F(ImageDecoderTest, ThePictureTellsWhetherItsFileHadAlphaAndItsSampleDepth) {
    makePngFixtures();
    // The palette cases expect a depth of 8 because PNG palette entries hold 8-bit samples,
    // however few bits an index takes. A tRNS chunk counts as alpha even where the colour type has
    // no alpha channel.
    const struct {
        const char* name;
        bool alpha;
        int depth;
    } cases[] = {
        {"grey2", false, 2},       {"grey8-trns", true, 8}, {"rgb16", false, 16},       {"rgba8", true, 8},
        {"greyalpha16", true, 16}, {"palette2", false, 8},  {"palette4-trns", true, 8}, {"rgb16-trns", true, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Image image;
        ASSERT_TRUE(decode(test_support::readFileBytes(folder / (std::string(c.name) + ".png")), image, c.name));
        EXPECT_EQ(image.hasAlpha(), c.alpha);
        EXPECT_EQ(image.getSourceBitDepth(), c.depth);
    }
    engine::Image jpeg;
    ASSERT_TRUE(decode(test_support::readFileBytes(makeJpeg("plain", true, {})), jpeg, "plain.jpg"));
    EXPECT_FALSE(jpeg.hasAlpha());
    EXPECT_EQ(jpeg.getSourceBitDepth(), 8);
    // An image made in memory, with no source file behind it, reports alpha.
    EXPECT_TRUE(engine::Image(2, 2).hasAlpha());
}

// Samples must come through as stored, whatever the colour chunks say. A value of 1 is a sharp
// probe because gamma bends the dark end most: raising 1/255 to the power 1/2.2 would give about
// 21.
TEST_F(ImageDecoderTest, GammaChunksLeaveASampleOfOneAtOne) {
    makePngFixtures();
    for (const char* name : {"gamma-1.0", "gamma-0.45", "chrm-srgb", "srgb", "iccp"}) {
        SCOPED_TRACE(name);
        engine::Image image;
        // Goes through Image::loadPNG instead of the decode helper, so loading from a path is
        // covered as well.
        ASSERT_TRUE(image.loadPNG(folder / (std::string(name) + ".png")));
        EXPECT_EQ(image.getPixel(0, 0).b, 1);
        EXPECT_EQ(image.getPixel(1, 0), engine::Color4B(1, 5, 1, 255));
    }
}

TEST_F(ImageDecoderTest, JpegGreyAndColourMatchTheLibrarysOwnDecoder) {
    const struct {
        const char* name;
        bool colour;
        std::vector<std::string> options;
    } cases[] = {
        {"grey", false, {"-quality", "90"}},
        {"colour", true, {"-quality", "85"}},
        {"colour-444", true, {"-quality", "95", "-sample", "1x1"}},
        {"progressive", true, {"-progressive"}},
        {"grey-progressive", false, {"-progressive"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string jpeg = makeJpeg(c.name, c.colour, c.options);
        engine::Image image;
        ASSERT_TRUE(decode(test_support::readFileBytes(jpeg), image, jpeg));
        // No tolerance is allowed: the decoder must agree with djpeg on every byte, including the
        // rounding of colour conversion and upsampling.
        expectSamePicture(image, djpeg(jpeg));
        if (!c.colour) {
            EXPECT_EQ(image.getPixel(3, 0).r, image.getPixel(3, 0).g);
        }
    }
}

TEST_F(ImageDecoderTest, WdpFilesDecodeAsThePngTheyScramble) {
    makePngFixtures();
    for (const char* name : {"rgba8", "palette4-trns", "interlaced-rgb16"}) {
        SCOPED_TRACE(name);
        std::vector<unsigned char> bytes = test_support::readFileBytes(folder / (std::string(name) + ".png"));
        engine::Image plain, scrambled;
        // The plain decode has to come first, because scrambling rewrites the same buffer in
        // place.
        ASSERT_TRUE(decode(bytes, plain));
        engine::scrambleWdp(bytes.data(), bytes.size());
        // Shows that the first signature byte really changed, so the next decode cannot succeed by
        // taking the bytes for an ordinary PNG.
        EXPECT_NE(bytes[0], 0x89);
        ASSERT_TRUE(decode(bytes, scrambled, std::string(name) + ".wdp"));
        EXPECT_EQ(scrambled.getData(), plain.getData());
        EXPECT_EQ(scrambled.getWidth(), plain.getWidth());
    }
}

TEST_F(ImageDecoderTest, TruncatedOrDamagedFilesOfEachKindFailWithALogLine) {
    makePngFixtures();
    std::vector<unsigned char> png = test_support::readFileBytes(folder / "interlaced-rgba8-13x11.png");
    std::vector<unsigned char> wdp = png;
    engine::scrambleWdp(wdp.data(), wdp.size());
    const std::vector<unsigned char> jpeg = test_support::readFileBytes(makeJpeg("cut", true, {}));
    const std::vector<unsigned char> progressive =
        test_support::readFileBytes(makeJpeg("cutp", true, {"-progressive"}));
    // The signature (8), chunk length (4), type (4) and data (13) put IHDR's stored CRC at offsets
    // 29 to 32, so flipping a bit at offset 30 makes it disagree with the data.
    std::vector<unsigned char> badCrc = png;
    badCrc[30] ^= 0x40;  // inside IHDR's data
    std::vector<unsigned char> badJpegData = jpeg;
    // Overwrites 40 bytes in the middle and leaves the headers and the end intact, so the failure
    // has to be noticed while the scan is being decoded.
    for (size_t i = jpeg.size() / 2; i < jpeg.size() / 2 + 40; ++i) badJpegData[i] = 0xFF;

    struct Case {
        std::string name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", bytesOf("not a picture at all")},
        {"png-crc", badCrc},
        {"jpeg-damaged", badJpegData},
    };
    // 8 leaves just the signature and 33 ends right after IHDR. The last cut removes the 12-byte
    // IEND chunk and one byte before it.
    for (size_t cut : {size_t(8), size_t(20), size_t(33), size_t(60), png.size() / 2, png.size() - 13})
        cases.push_back({"png-cut-" + std::to_string(cut), std::vector<unsigned char>(png.begin(), png.begin() + cut)});
    // A cut at 2 is shorter than the three scrambled bytes, so even the head is incomplete.
    for (size_t cut : {size_t(2), size_t(5), size_t(40), wdp.size() / 2})
        cases.push_back({"wdp-cut-" + std::to_string(cut), std::vector<unsigned char>(wdp.begin(), wdp.begin() + cut)});
    // The last cut drops only the two-byte end marker; a JPEG without it must fail too.
    for (size_t cut : {size_t(3), size_t(100), jpeg.size() / 2, jpeg.size() - 2})
        cases.push_back(
            {"jpeg-cut-" + std::to_string(cut), std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + cut)});
    // A progressive file sends its picture in several scans, so a coarse version may already be
    // there at two thirds. That still has to count as a failure.
    cases.push_back({"progressive-cut", std::vector<unsigned char>(progressive.begin(),
                                                                   progressive.begin() + progressive.size() * 2 / 3)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogRecorder logs;
        // The image starts with known content, so a failed decode that resizes it or writes part
        // of a picture into it is caught.
        engine::Image image(1, 1, engine::Color4B(9, 9, 9, 9));
        EXPECT_FALSE(decode(c.bytes, image, c.name + ".file"));
        EXPECT_TRUE(logs.contains(c.name + ".file"));
        EXPECT_EQ(image.getWidth(), 1);  // left as it was
        EXPECT_EQ(image.getPixel(0, 0), engine::Color4B(9, 9, 9, 9));
    }
}

// A PNG made of a signature, an IHDR, a tiny IDAT and an IEND: 77 bytes that ask for width x height pixels.
std::vector<unsigned char> pngHeader(uint32_t width, uint32_t height) {
    // The chunks carry correct lengths and CRCs, so a refusal cannot come from a damaged header
    // and must come from the size asked for.
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // PNG numbers are big-endian: 16384 is written as 00 00 40 00.
    auto put32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
    };
    auto chunk = [&](const char* kind, const std::vector<unsigned char>& data) {
        put32(static_cast<uint32_t>(data.size()));
        // Taken after the length is written, because a chunk's CRC covers its type and data but
        // not its length.
        const size_t start = out.size();
        out.insert(out.end(), kind, kind + 4);
        out.insert(out.end(), data.begin(), data.end());
        put32(static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
    };
    std::vector<unsigned char> ihdr;
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<unsigned char>(v >> shift));
    // Bit depth 8, colour type 6 (RGBA), then the compression, filter and interlace methods, all
    // 0. Each pixel thus needs 4 bytes.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", {0x78, 0x9c, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01});  // zlib of one zero byte
    chunk("IEND", {});
    return out;
}

TEST_F(ImageDecoderTest, OversizePicturesAreRefusedBeforeAnythingIsAllocated) {
    std::vector<unsigned char> jpeg = test_support::readFileBytes(makeJpeg("huge", true, {}));
    // The start-of-frame marker's height and width (FF C0, length, precision, height, width).
    const unsigned char marker[] = {0xFF, 0xC0};
    const auto sof = std::search(jpeg.begin(), jpeg.end(), std::begin(marker), std::end(marker));
    ASSERT_NE(sof, jpeg.end());
    // Skips the marker (2), the length (2) and the precision (1) to reach the height, which comes
    // before the width.
    const size_t at = static_cast<size_t>(sof - jpeg.begin()) + 5;
    jpeg[at] = jpeg[at + 1] = jpeg[at + 2] = jpeg[at + 3] = 0xF0;  // 61680 x 61680

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        size_t maxBytes;
    };
    // The requests are 16384 * 16384 * 4 = 1 GiB, about 8 GiB in a single row (too much for 32
    // bits), 16384 bytes against a bound of 16383, and about 15 GB for the JPEG.
    const Case cases[] = {
        {"png-1GiB", pngHeader(16384, 16384), engine::ImageDecoder::kDefaultMaxBytes},
        {"png-wide", pngHeader(0x7fffffff, 1), engine::ImageDecoder::kDefaultMaxBytes},
        {"png-over-a-small-bound", pngHeader(64, 64), 64 * 64 * 4 - 1},
        {"jpeg-huge", jpeg, engine::ImageDecoder::kDefaultMaxBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogRecorder logs;
        engine::Image image;
        // Cleared before the flag goes on, and the flag goes off before the checks, so only
        // allocations made around the decode are counted.
        g_largestAllocation = 0;
        g_watchAllocations = true;
        const bool decoded = decode(c.bytes, image, c.name, c.maxBytes);
        g_watchAllocations = false;
        EXPECT_FALSE(decoded);
        EXPECT_LT(g_largestAllocation.load(), size_t(1) << 20);
        // The log text tells a refusal for size apart from any other failure, such as one caused
        // by the tiny IDAT.
        EXPECT_TRUE(logs.contains(std::string(c.name) + ": refused")) << (logs.lines().empty() ? "" : logs.lines()[0]);
    }
}

// 64 * 64 * 4 = 16384 bytes against a bound of exactly 16384 must decode, the counterpart of the
// case above that is one byte short.
TEST_F(ImageDecoderTest, TheBoundIsInclusive) {
    engine::Image image(64, 64, engine::Color4B(1, 2, 3, 4));
    const std::string path = folder / "exact.png";
    ASSERT_TRUE(image.savePNG(path));
    engine::Image back;
    const std::vector<unsigned char> bytes = test_support::readFileBytes(path);
    g_largestAllocation = 0;
    g_watchAllocations = true;
    const bool decoded = decode(bytes, back, "exact.png", 64 * 64 * 4);
    g_watchAllocations = false;
    EXPECT_TRUE(decoded);
    EXPECT_EQ(back.getData(), image.getData());
    // Without this check the oversize test could pass merely because the pixel buffer is allocated
    // in a way that operator new never sees.
    EXPECT_GE(g_largestAllocation.load(), size_t(64 * 64 * 4));  // the watch sees the pixels' allocation
}

}  // namespace

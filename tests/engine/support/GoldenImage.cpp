/*
 * Compares a rendered picture with a stored one, byte by byte, and leaves files behind that help
 * to explain a mismatch. compareWithGolden works out the paths and either rewrites the stored
 * picture or loads it and hands both to comparePictures. Results start out as a mismatch, so each
 * early return counts as a failure unless the pixel comparison says otherwise.
 */
#include "tests/engine/support/GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace test_support {

PictureComparison comparePictures(const engine::Image& actual, const engine::Image& expected, int tolerance,
                                  const std::string& diffPath) {
    PictureComparison result;
    if (actual.getWidth() != expected.getWidth() || actual.getHeight() != expected.getHeight()) {
        result.message = "sizes differ: " + std::to_string(actual.getWidth()) + "x" +
                         std::to_string(actual.getHeight()) + " against " + std::to_string(expected.getWidth()) + "x" +
                         std::to_string(expected.getHeight());
        return result;
    }
    // Starts as opaque black, so pixels that agree need no writing and the alpha bytes are never
    // touched.
    engine::Image diff(actual.getWidth(), actual.getHeight(), engine::Color4B(0, 0, 0, 255));
    const std::vector<unsigned char>& a = actual.getData();
    const std::vector<unsigned char>& b = expected.getData();
    std::vector<unsigned char>& d = diff.getData();
    // Steps through four bytes per pixel. The largest channel difference, alpha included, decides:
    // with a tolerance of 2, a channel of 100 against 103 marks the pixel red, and 100 against 101
    // marks it grey.
    for (size_t i = 0; i < a.size(); i += 4) {
        int pixelMax = 0;
        for (int c = 0; c < 4; ++c) pixelMax = std::max(pixelMax, std::abs(int(a[i + c]) - int(b[i + c])));
        result.maxDifference = std::max(result.maxDifference, pixelMax);
        if (pixelMax > tolerance) {
            ++result.pixelsOver;
            d[i] = 255;
        } else if (pixelMax > 0) {
            d[i] = d[i + 1] = d[i + 2] = 96;
        }
    }
    result.matches = result.pixelsOver == 0;
    // A match writes no file, but the largest difference within the tolerance is still reported.
    if (result.matches) return result;
    result.message = std::to_string(result.pixelsOver) + " pixel(s) differ by more than " + std::to_string(tolerance) +
                     " (largest difference " + std::to_string(result.maxDifference) + ")";
    if (!diffPath.empty()) {
        // Passing an error code keeps create_directories from throwing. If the folder cannot be
        // made, saving fails and the message simply names no file.
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(diffPath).parent_path(), error);
        if (diff.savePNG(diffPath)) result.message += "; differences in " + diffPath;
    }
    return result;
}

PictureComparison compareWithGolden(const engine::Image& actual, const std::string& goldenFolder,
                                    const std::string& name, int tolerance) {
    // Stored pictures live in the source tree, while the output of a failed run goes to the build
    // tree.
    const std::string golden = std::string(BRAMBLE_SOURCE_DIR) + "/tests/" + goldenFolder + "/golden/" + name + ".png";
    const std::string out = std::string(BRAMBLE_BINARY_DIR) + "/golden-diff/" + goldenFolder + "/" + name;
    const char* update = std::getenv("BRAMBLE_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the stored picture; 0 or an empty value leaves the
    // comparison on.
    if (update && std::strcmp(update, "1") == 0) {
        PictureComparison result;
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path(), error);
        result.message = actual.savePNG(golden) ? "golden written: " + golden : "could not write " + golden;
        return result;
    }
    engine::Image expected;
    // Without a stored picture the run fails, but its own picture is saved so that it can be
    // looked at.
    if (!expected.loadPNG(golden)) {
        PictureComparison result;
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(out).parent_path(), error);
        actual.savePNG(out + ".actual.png");
        result.message = "no golden picture " + golden + "; this run's picture is " + out + ".actual.png";
        return result;
    }
    PictureComparison result = comparePictures(actual, expected, tolerance, out + ".diff.png");
    if (!result.matches) {
        // The path joins the message only once the picture has really been saved.
        if (actual.savePNG(out + ".actual.png")) result.message += "; this run's picture is " + out + ".actual.png";
    }
    return result;
}

}  // namespace test_support

/*
 * Paints the atlas picture in memory and installs it with the sheet files in a test's folder,
 * stopping with false at the first file that cannot be written.
 */
#include "tests/engine/sprites/SheetAtlas.h"

#include "tests/support/FileBytes.h"

namespace sprite_fixtures {

engine::Color4B arrowTexel(int x, int y) {
    const bool left = x < 4, upper = y < 6;
    if (upper) return left ? kRed : kGreen;
    return left ? kBlue : kYellow;
}

engine::Image atlas() {
    engine::Image image(32, 32, kClear);
    // The upright copy fills columns 0 to 7 and rows 0 to 11, the turned one columns 10 to 21 and
    // rows 0 to 7. Texel (0, 0), red, lands at (21, 0), the turned copy's top right.
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 8; ++x) {
            image.setPixel(x, y, arrowTexel(x, y));
            // Turned clockwise: the picture's column x becomes row x, its row y becomes column 11 - y.
            image.setPixel(10 + 11 - y, x, arrowTexel(x, y));
        }
    }
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) image.setPixel(x, 14 + y, (x < 2 && y < 2) ? kCyan : kMagenta);
    }
    return image;
}

bool installSheets(const std::string& folder) {
    const std::string source = std::string(BRAMBLE_SOURCE_DIR) + "/tests/engine/sprites/sheets/";
    for (const char* name : {"format0.plist", "format1.plist", "format2.plist", "format3.plist", "animations.plist"}) {
        if (!test_support::writeFile(folder + "/" + name, test_support::readFile(source + name))) return false;
    }
    const engine::Image picture = atlas();
    return picture.savePNG(folder + "/atlas.png") && picture.savePNG(folder + "/format0.png");
}

}  // namespace sprite_fixtures

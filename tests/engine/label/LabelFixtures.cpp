/*
 * Supplies what the label tests share: the default font's path, a way to render a node into an
 * image, and two small fonts written to disk. Both written fonts come from one table of dot
 * patterns, which drawPattern paints into an image that is then saved as a PNG. The golden
 * pictures depend on these patterns and on the numbers in the descriptor, so a change here means
 * new pictures there.
 */
#include "tests/engine/label/LabelFixtures.h"

#include <fstream>
#include <map>
#include <vector>

#include "engine/nodes/Node.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"

namespace label_fixtures {

namespace {

const engine::Color4B kInk(255, 255, 255, 255);

// 5 columns a row, '#' a dot.
const std::map<char32_t, std::vector<std::string>>& patterns() {
    // Built on the first call and shared afterwards. Most patterns have seven rows; U+00E9 has
    // nine, two for the accent followed by the seven rows of the plain "e", and the row count
    // decides the glyph's height.
    static const std::map<char32_t, std::vector<std::string>> table = {
        {U'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {U'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {U'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {U'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
        {U'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {U'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
        {0xE9, {"...#.", "..#..", ".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
        {0x4E2D, {"..#..", "#####", "#.#.#", "#.#.#", "#####", "..#..", "..#.."}},
        {U'/', {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."}},
        {U'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
        {U'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {U'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
        {U'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
        {U'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
        {U'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
        {U'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
        {U'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
        {U'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
        {U'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    };
    return table;
}

// Draws a pattern with its top-left dot at (x, y); returns its height in pixels.
int drawPattern(engine::Image& image, char32_t c, int x, int y) {
    // at() throws for a character without a pattern, so a new character needs a table entry before
    // a font can use it.
    const std::vector<std::string>& rows = patterns().at(c);
    // Each dot becomes a 2 x 2 block, so five columns are 10 pixels wide.
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t col = 0; col < rows[row].size(); ++col)
            if (rows[row][col] == '#')
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        image.setPixel(x + static_cast<int>(col) * 2 + dx, y + static_cast<int>(row) * 2 + dy, kInk);
    // Seven rows give 14 pixels and nine give 18.
    return static_cast<int>(rows.size()) * 2;
}

}  // namespace

std::string defaultFontPath() {
    // BRAMBLE_SOURCE_DIR has to be defined by the build as a string.
    return std::string(BRAMBLE_SOURCE_DIR) + "/demo/world/fonts/DejaVuSans.ttf";
}

engine::Image renderNode(engine::Node* node, int width, int height, const engine::Color4B& background) {
    // Declared before the draw list, which is given a pointer to it, so it is also destroyed after
    // the list.
    engine::SoftwareRenderer renderer;
    renderer.configure(width, height, 1.0f, 1.0f, 0.0f, 0.0f);
    renderer.setClearColor(background);
    engine::DrawList list;
    list.setBackend(&renderer);
    list.beginFrame();
    // The visit has to lie between beginFrame and endFrame, and the image is read only once the
    // frame has ended.
    node->visit(&list, engine::AffineTransform::identity());
    list.endFrame();
    return renderer.getImage();
}

std::string writePixelFont(const std::string& folder) {
    // Eight characters with patterns; the space is added by hand below. A character added here
    // also changes "chars count" in the descriptor.
    const char32_t order[] = {U'A', U'B', U'H', U'I', U'P', U'e', 0xE9, 0x4E2D};
    // Eight glyphs at 11 pixels each take 88 of the 128 columns, and the tallest takes 18 of the
    // 32 rows.
    engine::Image page(128, 32, engine::Color4B(255, 255, 255, 0));
    std::string chars;
    int x = 0;
    for (char32_t c : order) {
        // The height feeds yoffset: a 14-pixel glyph gets 16 - 14 = 2, while the 18-pixel accented
        // one gets -2 and rises above the top of the line.
        const int height = drawPattern(page, c, x, 0);
        // Every glyph's bottom sits on the baseline, 16 below the top of the line.
        chars += "char id=" + std::to_string(static_cast<unsigned>(c)) + " x=" + std::to_string(x) +
                 " y=0 width=10 height=" + std::to_string(height) +
                 " xoffset=0 yoffset=" + std::to_string(16 - height) + " xadvance=12 page=0 chnl=15\n";
        // Ten pixels of glyph and one empty column, which keeps neighbours from touching.
        x += 11;
    }
    // A space has no dots, so it has no size on the page and only moves the pen by 6.
    chars += "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=16 xadvance=6 page=0 chnl=15\n";
    page.savePNG(folder + "/pixel.png");
    const std::string path = folder + "/pixel.fnt";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path) << "info face=\"Pixel\" size=16 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0\n"
                           "common lineHeight=20 base=16 scaleW=128 scaleH=32 pages=1 packed=0\n"
                           "page id=0 file=\"pixel.png\"\n"
                           "chars count=9\n"
                        << chars << "kernings count=1\nkerning first=65 second=66 amount=-2\n";
    return path;
}

std::string writeDigitMap(const std::string& folder) {
    // Six cells of 12 across and two rows of 16 down make twelve cells; eleven are filled and the
    // last stays transparent.
    engine::Image map(72, 32, engine::Color4B(255, 255, 255, 0));
    // The order follows the character codes, "/" coming directly before "0", because a label finds
    // a cell by its distance from the first character.
    const char32_t order[] = {U'/', U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9'};
    // The offset of 1 leaves a one-pixel border around a 10 x 14 digit in its 12 x 16 cell. For i
    // = 7, the "6", the pattern starts at (13, 17).
    for (int i = 0; i < 11; ++i) drawPattern(map, order[i], (i % 6) * 12 + 1, (i / 6) * 16 + 1);
    const std::string path = folder + "/digits.png";
    map.savePNG(path);
    return path;
}

}  // namespace label_fixtures

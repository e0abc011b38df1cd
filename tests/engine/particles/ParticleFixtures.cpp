/*
 * Builds the input of the particle tests: key lists that become property-list text, and small
 * pictures. A test starts from fountainKeys or spiralKeys, changes its copy through with and
 * without, and hands the result to particleFile. Values are kept as finished XML elements, so a
 * test can also write one by hand and give a key the wrong type on purpose. Pictures start in
 * softDot, and embeddedPicture turns them into text that fits into a string element.
 */
#include "tests/engine/particles/ParticleFixtures.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/base/Base64.h"
#include "tests/support/TempFolder.h"

namespace particle_fixtures {

std::string real(double value) {
    std::ostringstream out;
    // A stream prints six significant digits by default, so 0.2 stays 0.2 and 1e300 becomes
    // 1e+300.
    out << "<real>" << value << "</real>";
    return out.str();
}

std::string integer(long long value) {
    return "<integer>" + std::to_string(value) + "</integer>";
}

std::string particleFile(const std::vector<Key>& keys) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // Nothing is escaped or checked: keys and values must already be valid XML, and a key listed
    // twice is written twice.
    for (const Key& key : keys) text += "  <key>" + key.first + "</key>" + key.second + "\n";
    return text + "</dict>\n</plist>\n";
}

// There is no emissionRate, so the reader derives 40 particles / 1 s = 40 a second. The lifetimes
// run from 0.8 to 1.2 s, which tests of timing rely on.
std::vector<Key> fountainKeys() {
    return {{"maxParticles", integer(40)},
            {"duration", real(-1)},
            {"emitterType", integer(0)},
            {"angle", real(90)},
            {"angleVariance", real(20)},
            {"speed", real(50)},
            {"speedVariance", real(10)},
            {"gravityx", real(0)},
            {"gravityy", real(-40)},
            {"particleLifespan", real(1)},
            {"particleLifespanVariance", real(0.2)},
            {"sourcePositionx", real(0)},
            {"sourcePositiony", real(0)},
            {"sourcePositionVariancex", real(3)},
            {"sourcePositionVariancey", real(0)},
            {"startParticleSize", real(10)},
            {"startParticleSizeVariance", real(2)},
            {"finishParticleSize", real(4)},
            {"startColorRed", real(1)},
            {"startColorGreen", real(0.6)},
            {"startColorBlue", real(0.2)},
            {"startColorAlpha", real(1)},
            {"finishColorRed", real(1)},
            {"finishColorGreen", real(0.1)},
            {"finishColorBlue", real(0)},
            {"finishColorAlpha", real(0.2)},
            {"blendFuncSource", integer(770)},
            {"blendFuncDestination", integer(1)}};
}

// Duration and emissionRate are left out, so the defaults and the derived rate of 24 / 2 = 12 a
// second apply. An angle of 0 give or take 180 spreads the births over the full circle.
std::vector<Key> spiralKeys() {
    return {{"maxParticles", integer(24)},
            {"emitterType", integer(1)},
            {"angle", real(0)},
            {"angleVariance", real(180)},
            {"maxRadius", real(26)},
            {"maxRadiusVariance", real(2)},
            {"minRadius", real(4)},
            {"rotatePerSecond", real(90)},
            {"particleLifespan", real(2)},
            {"startParticleSize", real(8)},
            {"finishParticleSize", real(-1)},
            {"rotationStart", real(0)},
            {"rotationEnd", real(180)},
            {"startColorRed", real(0.2)},
            {"startColorGreen", real(0.8)},
            {"startColorBlue", real(1)},
            {"startColorAlpha", real(1)},
            {"finishColorRed", real(0.8)},
            {"finishColorGreen", real(0.2)},
            {"finishColorBlue", real(1)},
            {"finishColorAlpha", real(1)},
            {"blendFuncSource", integer(770)},
            {"blendFuncDestination", integer(771)}};
}

// The list is taken by value, so the caller's own list stays as it was and calls can be nested.
// Only the first match is replaced, which is enough as long as a key occurs once.
std::vector<Key> with(std::vector<Key> keys, const std::string& key, const std::string& value) {
    for (Key& k : keys) {
        if (k.first == key) {
            k.second = value;
            return keys;
        }
    }
    keys.emplace_back(key, value);
    return keys;
}

// Drops every entry with this key. If there is none, the list comes back complete and in the same
// order.
std::vector<Key> without(std::vector<Key> keys, const std::string& key) {
    std::vector<Key> kept;
    for (Key& k : keys) {
        if (k.first != key) kept.push_back(std::move(k));
    }
    return kept;
}

engine::Image softDot(int size) {
    engine::Image image(size, size);
    // For an even size the centre falls between pixels, at 3.5 for size 8, which keeps the dot
    // symmetric.
    const float centre = (static_cast<float>(size) - 1.0f) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The distance is in units of half the size, so 1 is the rim. A corner of the size 8
            // picture is 4.95 / 4 = 1.24 away and gets alpha 0.
            const float d = std::sqrt((x - centre) * (x - centre) + (y - centre) * (y - centre)) / (size / 2.0f);
            // Without the cut at 1 the alpha would go negative outside the rim, and converting
            // that to an unsigned char is undefined.
            const float a = d >= 1.0f ? 0.0f : 1.0f - d;
            image.setPixel(x, y, engine::Color4B(255, 255, 255, static_cast<unsigned char>(a * 255.0f)));
        }
    }
    return image;
}

std::string embeddedPicture(const engine::Image& image, bool gzip) {
    // The picture is saved to a file and its bytes are read back, as savePNG writes to a path.
    test_support::TempFolder folder{"particle-fixture"};
    const std::string path = folder / "dot.png";
    image.savePNG(path);
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> bytes = png;
    if (gzip) {
        z_stream stream{};
        // In zlib, 15 is the largest window and adding 16 asks for a gzip header and trailer
        // instead of the zlib ones.
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        // The bound covers the worst case for this stream, so the single deflate call below can
        // finish without a second buffer.
        bytes.assign(deflateBound(&stream, png.size()) + 32, 0);
        stream.next_in = png.data();
        stream.avail_in = static_cast<uInt>(png.size());
        stream.next_out = bytes.data();
        stream.avail_out = static_cast<uInt>(bytes.size());
        deflate(&stream, Z_FINISH);
        // Cuts the buffer to what was really written; otherwise the unused zeros would be encoded
        // as well.
        bytes.resize(stream.total_out);
        deflateEnd(&stream);
    }
    return engine::base64Encode(bytes.data(), bytes.size());
}

}  // namespace particle_fixtures

/*
 * Turns the hue of single colours, pixel runs and whole images. HueShiftImage passes its bytes to
 * HueShiftPixels, which looks each visible colour up in a table made for that call and falls back
 * on HueShiftColour for colours not held there. The table only saves work, so its size and hash
 * can change without changing a pixel, while the order of the float steps in HueShiftColour
 * cannot.
 */
#include "src/engine_ext/HueShift.h"

#include <array>
#include <vector>

namespace {
// Byte b as the float b / 255, once for all 256 bytes.
const std::array<float, 256>& UnitOfByte() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> units{};
        for (int i = 0; i < 256; ++i) units[i] = static_cast<float>(i) / 255.0f;
        return units;
    }();
    return table;
}

float ClampTo(float v, float low, float high) {
    return v < low ? low : (v > high ? high : v);
}

// One channel from its position t on the wheel (wrapped once into 0..1) and the HSL helpers p and q.
float ChannelValue(float p, float q, float t) {
    if (t < 0.0f) t += 1.0f;
    if (t > 1.0f) t -= 1.0f;
    // Around the wheel the channel climbs from p to q over the first sixth, stays at q up to one
    // half, falls back to p at two thirds and remains there.
    if (6.0f * t < 1.0f) return p + (q - p) * 6.0f * t;
    if (2.0f * t < 1.0f) return q;
    if (3.0f * t < 2.0f) return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

uint32_t ToByte(float value) {
    const float scaled = value * 255.0f;
    // The limits come before the cast because converting a float outside the range of uint32_t is
    // undefined.
    if (scaled > 255.0f) return 255;
    if (scaled < 0.0f) return 0;
    return static_cast<uint32_t>(scaled);
}

// Colours already turned in one pixel loop: a direct-mapped table keyed by the colour. A slot holds the
// colour with bit 24 set (so the zeroed table matches nothing) and its result.
class TurnedColours {
public:
    explicit TurnedColours(int hue) : m_hue(hue), m_keys(kSlots, 0), m_values(kSlots, 0) {}

    uint32_t Turn(uint32_t rgb) {
        // The top 14 bits of the product choose one of 16384 slots. Two colours sharing a slot
        // overwrite each other, which costs a recomputation but never gives a wrong result, as the
        // full key is compared.
        const uint32_t slot = (rgb * 2654435761u) >> (32 - kSlotBits);
        const uint32_t key = rgb | 0x1000000u;
        if (m_keys[slot] != key) {
            m_keys[slot] = key;
            m_values[slot] = HueShiftColour(rgb, m_hue);
        }
        return m_values[slot];
    }

private:
    static constexpr unsigned kSlotBits = 14;
    static constexpr size_t kSlots = size_t(1) << kSlotBits;
    int m_hue;
    std::vector<uint32_t> m_keys;
    std::vector<uint32_t> m_values;
};
}  // namespace

uint32_t HueShiftColour(uint32_t rgb, int hue) {
    const std::array<float, 256>& unit = UnitOfByte();
    const float r = unit[(rgb >> 16) & 0xff];
    const float g = unit[(rgb >> 8) & 0xff];
    const float b = unit[rgb & 0xff];
    const float maxC = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const float minC = r < g ? (r < b ? r : b) : (g < b ? g : b);

    float h = 0.0f;
    if (maxC != minC) {
        if (maxC == r) {
            h = 60.0f * (g - b) / (maxC - minC);
            // With red largest and blue above green the angle comes out negative; 0xFF0080 gives
            // about -30, stored as about 330.
            if (g < b) h += 360.0f;
        } else if (maxC == g) {
            h = 60.0f * (b - r) / (maxC - minC) + 120.0f;
        } else {
            h = 60.0f * (r - g) / (maxC - minC) + 240.0f;
        }
    }
    float l = (maxC + minC) / 2.0f;
    float s = 0.0f;
    // Equal channels are left at saturation 0, since black or white would divide zero by zero
    // here.
    if (l != 0.0f && maxC != minC)
        s = l <= 0.5f ? (maxC - minC) / (maxC + minC) : (maxC - minC) / (2.0f - (maxC + minC));

    h = ClampTo(h, 0.0f, 360.0f);
    s = ClampTo(s * 100.0f, 0.0f, 100.0f) / 100.0f;
    l = ClampTo(l * 100.0f, 0.0f, 100.0f) / 100.0f;

    if (s == 0.0f) {
        const uint32_t grey = ToByte(l);
        return grey << 16 | grey << 8 | grey;
    }
    // Pure red turned by 120 has h 0, s 1 and l 0.5, so q is 1, p is 0 and the position is one
    // third. Green then lands on q and the other two on p, giving 0x00FF00.
    const float turned = static_cast<float>(static_cast<double>(h) + static_cast<double>(hue));
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    const float position = turned / 360.0f;
    const uint32_t red = ToByte(ChannelValue(p, q, position + 1.0f / 3.0f));
    const uint32_t green = ToByte(ChannelValue(p, q, position));
    const uint32_t blue = ToByte(ChannelValue(p, q, position - 1.0f / 3.0f));
    return red << 16 | green << 8 | blue;
}

void HueShiftPixels(unsigned char* rgba, size_t pixelCount, int hue) {
    if (hue == 0 || !rgba) return;
    // Made anew for each call because its results hold for one hue only.
    TurnedColours turned(hue);
    // Runs of one colour are common: the last colour's result is kept beside the table.
    uint32_t lastIn = 0xffffffffu;
    // Never written to a pixel: lastIn starts above any 24-bit colour, so the first visible pixel
    // always replaces both.
    uint32_t lastOut = 0;
    unsigned char* end = rgba + pixelCount * 4;
    for (unsigned char* px = rgba; px != end; px += 4) {
        if (px[3] == 0) continue;
        const uint32_t rgb = uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
        if (rgb != lastIn) {
            lastIn = rgb;
            lastOut = turned.Turn(rgb);
        }
        px[0] = static_cast<unsigned char>(lastOut >> 16);
        px[1] = static_cast<unsigned char>(lastOut >> 8);
        px[2] = static_cast<unsigned char>(lastOut);
    }
}

void HueShiftImage(engine::Image& image, int hue) {
    // The data must be four bytes a pixel in RGBA order.
    std::vector<unsigned char>& data = image.getData();
    HueShiftPixels(data.data(), data.size() / 4, hue);
}

/*
 * Builds a fixed list of walk set-ups once, runs each through the walker the caller passes in and
 * joins the answered lines into one text. Hand-written set-ups aimed at particular edge cases come
 * first, then 24 drawn from a seeded generator. WalkLine is the formatter both walkers share, so a
 * difference between two texts comes from the walking and not from the printing. The names and the
 * order of the set-ups are part of the text, so changing either changes what is compared with the
 * recorded file.
 */
#include "GoldenWalks.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {
// A fixed generator, so the generated set-ups never change.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : m_state(seed) {}
    uint32_t Next() {
        // Unsigned arithmetic wraps modulo 2^32, which the language defines, so the sequence is
        // the same everywhere. The low eight bits are dropped because in such a generator they
        // repeat after short periods.
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    // Both ends are included: Range(2, 6) takes the remainder by 5 and adds 0 to 4 to 2. hi must
    // not be below lo, since hi = lo - 1 would divide by zero.
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }
    // Coordinates with fractions that binary floats cannot hold exactly.
    float Coord() { return static_cast<float>(Range(0, 6000)) / 7.0f; }

private:
    uint32_t m_state;
};

using Legs = std::vector<std::pair<fVector2, fVector2>>;

Legs Chain(const std::vector<fVector2>& points) {
    Legs legs;
    // Joins neighbours, so n points give n - 1 legs, each starting exactly where the one before
    // ended. No point or a single one gives an empty path.
    for (size_t i = 1; i < points.size(); ++i) legs.emplace_back(points[i - 1], points[i]);
    return legs;
}

// Enough ticks to walk every leg, plus a few idle ones after the end.
int TicksFor(const Legs& legs, int speed, float dt) {
    double length = 0.0;
    for (const auto& leg : legs) length += std::hypot(leg.second.x - leg.first.x, leg.second.y - leg.first.y);
    const double step = speed * static_cast<double>(dt);
    // For 300 units at speed 100 and dt 0.028 the step is 2.8, so 300 / 2.8 rounds up to 108, and
    // one leg plus 3 makes 112 ticks. The extra tick per leg is there because a walker stops at
    // each corner and loses the rest of its step. Speed 0 would divide by zero, so it gets a flat
    // 40.
    const double walking = step > 0.0 ? std::ceil(length / step) : 40.0;
    return static_cast<int>(walking) + static_cast<int>(legs.size()) + 3;
}

WalkSetup Make(const std::string& name, int speed, fVector2 start, int dir, int type, const Legs& legs, float dt) {
    return WalkSetup{name, speed, start, dir, type, legs, dt, TicksFor(legs, speed, dt)};
}

std::vector<WalkSetup> BuildSetups() {
    const float frame = 0.028f;  // the map scene's actor tick
    std::vector<WalkSetup> s;
    s.push_back(Make("straight right, self", 100, {100, 100}, -1, 1, Chain({{100, 100}, {400, 100}}), frame));
    s.push_back(Make("chained diagonals, self", 160, {0, 0}, 4, 1,
                     Chain({{0, 0}, {37.5f, 90.25f}, {300.125f, -12.7f}, {310, -12.7f}, {-40.3f, 500.9f}}), frame));
    s.push_back(Make("monster, no events", 120, {500, 500}, 2, 16,
                     Chain({{500, 500}, {420, 610}, {420, 300}, {700.5f, 300.25f}}), frame));
    // The actor does not stand on the first leg's start, so the turn made there is skipped and the
    // direction stays -1.
    s.push_back(Make("start off the first leg", 90, {50, 50}, -1, 1, Chain({{60, 60}, {500, 300}}), frame));
    // The step is 100 * 0.25 = 25, which floats hold exactly, so the legs of 50, 75 and 50 take 2,
    // 3 and 2 ticks and each arrival meets the case where step and distance are equal.
    s.push_back(Make("steps end exactly on the corners", 100, {0, 0}, -1, 1,
                     Chain({{0, 0}, {50, 0}, {50, 75}, {0, 75}}), 0.25f));
    s.push_back(Make("empty path, self", 100, {10, 20}, 3, 1, {}, frame));
    s.push_back(Make("empty path, player", 100, {10, 20}, 3, 2, {}, frame));
    s.push_back(Make("standing still at speed 0", 0, {0, 0}, -1, 1, Chain({{0, 0}, {100, 100}}), frame));
    s.push_back(Make("legs shorter than a step", 300, {0, 0}, 0, 1,
                     Chain({{0, 0}, {3, 4}, {-2.5f, 9}, {30, 9.5f}, {30.25f, 40}, {31, 41}}), 0.1f));
    s.push_back(Make("one short leg turns and ends", 200, {5, 5}, 0, 1, Chain({{5, 5}, {0, -0.5f}}), frame));
    s.push_back(Make("mount of the player", 140, {1000, 1000}, 6, 1024, Chain({{1000, 1000}, {1200, 900}, {900, 700}}),
                     1.0f / 30.0f));
    s.push_back(Make("winding road at 250", 250, {64, 64}, -1, 1,
                     Chain({{64, 64}, {64, 400}, {300, 420}, {310, 80}, {700, 75}, {690, 700}, {100, 690}}),
                     1.0f / 30.0f));
    Lcg random(20261225u);
    const int types[] = {1, 2, 16, 1024, 1025};
    const float steps[] = {0.028f, 0.1f, 1.0f / 30.0f, 0.05f};
    for (int i = 0; i < 24; ++i) {
        // The draws in this loop form one sequence: adding, removing or reordering one changes the
        // values of those after it, and with them the recorded text.
        std::vector<fVector2> points;
        const int count = random.Range(2, 6);
        for (int p = 0; p < count; ++p) {
            const float x = random.Coord();  // in this order on every compiler
            const float y = random.Coord();
            points.emplace_back(x, y);
        }
        const int speed = random.Range(120, 420);
        const int dir = random.Range(-1, 7);
        // The upper bounds here and for dt are the last indexes of types and steps, and must
        // follow if an array changes length.
        const int type = types[random.Range(0, 4)];
        const float dt = steps[random.Range(0, 3)];
        s.push_back(Make("generated " + std::to_string(i), speed, points[0], dir, type, Chain(points), dt));
    }
    return s;
}
}  // namespace

const std::vector<WalkSetup>& GoldenWalkSetups() {
    static const std::vector<WalkSetup> setups = BuildSetups();
    return setups;
}

std::string WalkLine(int tick, const fVector2& pos, int dir, int action, int movement,
                     const std::vector<std::string>& calls) {
    char head[160];
    // %a writes the exact binary value and float to double loses nothing, so even a last-bit
    // difference in a position shows up in the text.
    std::snprintf(head, sizeof head, "%d %a %a d%d a%d m%d", tick, static_cast<double>(pos.x),
                  static_cast<double>(pos.y), dir, action, movement);
    std::string line = head;
    for (const std::string& call : calls) line += " | " + call;
    return line;
}

std::string GoldenWalkText(const WalkRunner& runner) {
    std::string text;
    for (const WalkSetup& setup : GoldenWalkSetups()) {
        text += "walk " + setup.name + "\n";
        for (const std::string& line : runner(setup)) text += line + "\n";
    }
    return text;
}

std::string GoldenWalkFilePath() {
    return std::string(BRAMBLE_SOURCE_DIR) + "/tests/actor/golden/walks.txt";
}

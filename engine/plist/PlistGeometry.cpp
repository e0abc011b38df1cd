/*
 * Parses brace-and-comma geometry text with a small cursor that moves forward as each piece
 * matches. The three parse functions each run one cursor over the whole text, require that only
 * spaces follow the closing brace, and write the result only once the complete form has matched.
 */
#include "engine/plist/PlistGeometry.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// A cursor over the text that reads the pieces of "{a,b}" forms.
class Scanner {
public:
    explicit Scanner(const std::string& text) : p_(text.c_str()), end_(text.c_str() + text.size()) {}

    bool expect(char c) {
        skipSpaces();
        // At the end of the text this reads the string's terminating NUL, which matches no
        // expected character, so no bounds check is needed.
        if (*p_ != c) return false;
        ++p_;
        return true;
    }
    bool number(float& out) {
        skipSpaces();
        char* end = nullptr;
        const float value = std::strtof(p_, &end);
        // strtof leaves `end` at the start when it finds no number, and turns 1e50 into infinity;
        // both are refused.
        if (end == p_ || !std::isfinite(value)) return false;
        p_ = end;
        out = value;
        return true;
    }
    bool pair(float& first, float& second) {
        return expect('{') && number(first) && expect(',') && number(second) && expect('}');
    }
    bool atEnd() {
        skipSpaces();
        return p_ == end_;  // a NUL inside the text is not its end
    }

private:
    void skipSpaces() {
        while (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n') ++p_;
    }

    const char* p_;
    const char* end_;
};

bool parsePair(const std::string& text, float& first, float& second) {
    Scanner scan(text);
    // Locals are needed because pair() can store the first number and then fail, as for "{3,x}".
    float a = 0.0f, b = 0.0f;
    if (!scan.pair(a, b) || !scan.atEnd()) return false;
    first = a;
    second = b;
    return true;
}

}  // namespace

bool parsePlistPoint(const std::string& text, Vec2& out) {
    return parsePair(text, out.x, out.y);
}

bool parsePlistSize(const std::string& text, Size& out) {
    return parsePair(text, out.width, out.height);
}

bool parsePlistRect(const std::string& text, Rect& out) {
    Scanner scan(text);
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    if (!scan.expect('{') || !scan.pair(x, y) || !scan.expect(',') || !scan.pair(w, h) || !scan.expect('}') ||
        !scan.atEnd())
        return false;
    out = Rect(x, y, w, h);
    return true;
}

}  // namespace engine

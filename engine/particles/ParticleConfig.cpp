/*
 * Turns the root dictionary of a particle property list into a ParticleConfig, or refuses it with
 * a one-line reason. A KeyReader pulls typed values out and remembers the first bad one, so
 * fromPlist can read a long run of keys and check for errors once afterwards. Range checks, the
 * blend factors and the emission rate follow, and the embedded picture is decoded last. All of it
 * goes into a local configuration that is moved to the caller only when everything has passed, so
 * a refused file leaves the caller's value alone.
 */
#include "engine/particles/ParticleConfig.h"

#include <cmath>

#include "engine/base/Base64.h"
#include "engine/base/Inflate.h"

namespace engine {

namespace {

// Reads typed keys of one dictionary; the first wrong-kind or non-finite value is remembered as the error.
class KeyReader {
public:
    // Only a reference to the dictionary is kept, so the dictionary must outlive the reader.
    explicit KeyReader(const PlistValue& dict) : dict_(dict) {}

    float number(const char* key, float fallback) {
        const PlistValue* value = dict_.find(key);
        if (value == nullptr) return fallback;
        // The comma expression records the error and still yields the fallback, so reading carries
        // on and the caller looks at error() later.
        if (!value->isNumber()) return fail(key, "is no number"), fallback;
        const double v = value->asNumber();
        // Infinities and NaN are refused along with magnitudes above 1e9, so the narrowing to
        // float stays finite.
        if (!std::isfinite(v) || std::fabs(v) > 1e9) return fail(key, "is out of range"), fallback;
        return static_cast<float>(v);
    }
    int integer(const char* key, int fallback) {
        const PlistValue* value = dict_.find(key);
        if (value == nullptr) return fallback;
        if (!value->isNumber()) return fail(key, "is no number"), fallback;
        const double v = value->asNumber();
        // The 1e9 limit keeps the cast below within a 32-bit int; a cast from a double outside the
        // range would be undefined.
        if (!std::isfinite(v) || std::fabs(v) > 1e9) return fail(key, "is out of range"), fallback;
        // Fractions are cut towards zero, so 2.9 becomes 2.
        return static_cast<int>(v);
    }
    bool boolean(const char* key, bool fallback) {
        const PlistValue* value = dict_.find(key);
        if (value == nullptr) return fallback;
        if (value->isBoolean()) return value->asBoolean();
        // Numbers are accepted as flags too: 0 is false and anything else is true.
        if (value->isNumber()) return value->asNumber() != 0.0;
        return fail(key, "is no boolean"), fallback;
    }
    std::string text(const char* key) {
        const PlistValue* value = dict_.find(key);
        if (value == nullptr) return std::string();
        if (!value->isString()) return fail(key, "is no string"), std::string();
        return value->asString();
    }
    // Each channel falls back by itself: with the prefix "startColor", a file giving only
    // "startColorRed" keeps the fallback's green, blue and alpha.
    ParticleColor color(const std::string& prefix, const ParticleColor& fallback) {
        ParticleColor c;
        c.r = number((prefix + "Red").c_str(), fallback.r);
        c.g = number((prefix + "Green").c_str(), fallback.g);
        c.b = number((prefix + "Blue").c_str(), fallback.b);
        c.a = number((prefix + "Alpha").c_str(), fallback.a);
        return c;
    }
    bool has(const char* key) const { return dict_.find(key) != nullptr; }
    void fail(const std::string& key, const char* why) {
        // Only the first failure is kept; later ones do not overwrite it.
        if (error_.empty()) error_ = "\"" + key + "\" " + why;
    }
    const std::string& error() const { return error_; }

private:
    const PlistValue& dict_;
    std::string error_;
};

// The embedded picture: Base64 (white space allowed between groups), then gzip/zlib when it starts like
// one, else the bytes as they are.
bool decodeEmbeddedImage(const std::string& text, std::vector<unsigned char>& out, std::string& error) {
    // White space is dropped first, so that the offsets compared below refer to Base64 characters
    // and padding alone.
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') compact.push_back(c);
    }
    std::vector<unsigned char> raw;
    const size_t taken = base64Decode(compact.data(), compact.size(), raw);
    // Decoding must have stopped at the end of the text or at its padding. Only '=' signs are
    // skipped here, so a stray character in the middle leaves end short of the size and the text
    // is refused, as is one that yields no bytes.
    size_t end = taken;
    while (end < compact.size() && compact[end] == '=') ++end;
    if (end != compact.size() || raw.empty()) {
        error = "\"textureImageData\" is no Base64";
        return false;
    }
    // The two bytes 1f 8b open every gzip stream.
    const bool gzip = raw.size() >= 2 && raw[0] == 0x1f && raw[1] == 0x8b;
    // A zlib stream names method 8 (deflate) in the low four bits, and its first two bytes, read
    // as a big-endian number, are a multiple of 31. For 78 9c that is 30876 = 31 * 996. A PNG
    // starts with 89, whose low four bits are 9, so it passes as plain.
    const bool zlib = raw.size() >= 2 && (raw[0] & 0x0f) == 8 && ((raw[0] << 8) | raw[1]) % 31 == 0;
    if (!gzip && !zlib) {
        // Plain pictures get the same size limit as inflated ones.
        if (raw.size() > ParticleConfig::kMaxEmbeddedImageBytes) {
            error = "\"textureImageData\" is too large";
            return false;
        }
        out.swap(raw);
        return true;
    }
    std::vector<unsigned char> inflated;
    // In zlib's window-bits convention 15 is the largest window, and adding 32 has the gzip or
    // zlib header detected, so one call serves both. An empty result is refused because empty
    // textureImageBytes means that there is no embedded picture.
    if (!inflateBounded(raw, 15 + 32, ParticleConfig::kMaxEmbeddedImageBytes, inflated) || inflated.empty()) {
        error = "\"textureImageData\" does not inflate";
        return false;
    }
    out.swap(inflated);
    return true;
}

// Maps GL's factor numbers to the engine's own. Any other number, such as 0x308, returns false and
// leaves out untouched.
bool blendFactorFor(int gl, BlendFactor& out) {
    switch (gl) {
        case 0:
            out = BlendFactor::Zero;
            return true;
        case 1:
            out = BlendFactor::One;
            return true;
        case 0x300:
            out = BlendFactor::SrcColor;
            return true;
        case 0x301:
            out = BlendFactor::OneMinusSrcColor;
            return true;
        case 0x302:
            out = BlendFactor::SrcAlpha;
            return true;
        case 0x303:
            out = BlendFactor::OneMinusSrcAlpha;
            return true;
        case 0x304:
            out = BlendFactor::DstAlpha;
            return true;
        case 0x305:
            out = BlendFactor::OneMinusDstAlpha;
            return true;
        case 0x306:
            out = BlendFactor::DstColor;
            return true;
        case 0x307:
            out = BlendFactor::OneMinusDstColor;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool ParticleConfig::blendFuncFor(int source, int destination, BlendFunc& out) {
    // Both factors go into a local first, so a bad destination does not leave out half changed.
    BlendFunc made{BlendFactor::One, BlendFactor::Zero};
    if (!blendFactorFor(source, made.src) || !blendFactorFor(destination, made.dst)) return false;
    out = made;
    return true;
}

bool ParticleConfig::fromPlist(const PlistValue& root, ParticleConfig& out, std::string& error) {
    if (!root.isDictionary()) {
        error = "the root is no dictionary";
        return false;
    }
    KeyReader keys(root);
    ParticleConfig c;
    // Checked apart from the value, since the fallback of 0 would otherwise be reported as a count
    // out of range.
    if (!keys.has("maxParticles")) {
        error = "\"maxParticles\" is missing";
        return false;
    }
    c.maxParticles = keys.integer("maxParticles", 0);
    c.duration = keys.number("duration", -1.0f);
    // Kept as a plain int until it is known to be 0 or 1; only then is it cast to the enum.
    const int type = keys.integer("emitterType", 0);
    c.angle = keys.number("angle", 0.0f);
    c.angleVariance = keys.number("angleVariance", 0.0f);
    c.life = keys.number("particleLifespan", 0.0f);
    c.lifeVariance = keys.number("particleLifespanVariance", 0.0f);
    c.sourcePosition = Vec2(keys.number("sourcePositionx", 0.0f), keys.number("sourcePositiony", 0.0f));
    c.positionVariance =
        Vec2(keys.number("sourcePositionVariancex", 0.0f), keys.number("sourcePositionVariancey", 0.0f));
    c.startColor = keys.color("startColor", ParticleColor{1, 1, 1, 1});
    c.startColorVariance = keys.color("startColorVariance", ParticleColor{});
    c.endColor = keys.color("finishColor", ParticleColor{1, 1, 1, 0});
    c.endColorVariance = keys.color("finishColorVariance", ParticleColor{});
    c.startSize = keys.number("startParticleSize", 0.0f);
    c.startSizeVariance = keys.number("startParticleSizeVariance", 0.0f);
    // A negative end size tells ParticleSystem to keep the start size for the particle's whole
    // life.
    c.endSize = keys.number("finishParticleSize", -1.0f);
    c.endSizeVariance = keys.number("finishParticleSizeVariance", 0.0f);
    c.startSpin = keys.number("rotationStart", 0.0f);
    c.startSpinVariance = keys.number("rotationStartVariance", 0.0f);
    c.endSpin = keys.number("rotationEnd", 0.0f);
    c.endSpinVariance = keys.number("rotationEndVariance", 0.0f);
    const bool additive = keys.boolean("blendAdditive", false);
    c.blendSource = keys.integer("blendFuncSource", 0x302);
    // blendAdditive changes only the default: a file that also gives blendFuncDestination gets the
    // factor it names.
    c.blendDestination = keys.integer("blendFuncDestination", additive ? 1 : 0x303);

    c.gravity = Vec2(keys.number("gravityx", 0.0f), keys.number("gravityy", 0.0f));
    c.speed = keys.number("speed", 0.0f);
    c.speedVariance = keys.number("speedVariance", 0.0f);
    c.radialAccel = keys.number("radialAcceleration", 0.0f);
    c.radialAccelVariance = keys.number("radialAccelVariance", 0.0f);
    c.tangentialAccel = keys.number("tangentialAcceleration", 0.0f);
    c.tangentialAccelVariance = keys.number("tangentialAccelVariance", 0.0f);
    c.rotationIsDir = keys.boolean("rotationIsDir", false);

    // A particle starts at maxRadius and moves to minRadius, so the max and min keys become start
    // and end.
    c.startRadius = keys.number("maxRadius", 0.0f);
    c.startRadiusVariance = keys.number("maxRadiusVariance", 0.0f);
    c.endRadius = keys.number("minRadius", 0.0f);
    c.endRadiusVariance = keys.number("minRadiusVariance", 0.0f);
    c.rotatePerSecond = keys.number("rotatePerSecond", 0.0f);
    c.rotatePerSecondVariance = keys.number("rotatePerSecondVariance", 0.0f);

    c.textureFileName = keys.text("textureFileName");
    const std::string imageData = keys.text("textureImageData");
    c.configName = keys.text("configName");
    c.yCoordFlipped = keys.boolean("yCoordFlipped", false);
    // Wrong kinds are reported before the range checks, which would otherwise judge a fallback
    // instead of what the file holds.
    if (!keys.error().empty()) {
        error = keys.error();
        return false;
    }
    if (c.maxParticles < 1 || c.maxParticles > kMaxParticles) {
        error = "\"maxParticles\" is out of range: " + std::to_string(c.maxParticles);
        return false;
    }
    if (type != 0 && type != 1) {
        error = "unknown \"emitterType\" " + std::to_string(type);
        return false;
    }
    c.emitterType = static_cast<EmitterType>(type);
    // A negative lifespan becomes 0 before the emission rate is worked out from it.
    if (c.life < 0.0f) c.life = 0.0f;
    BlendFunc blend;
    if (!blendFuncFor(c.blendSource, c.blendDestination, blend)) {
        error = "unknown blend factors " + std::to_string(c.blendSource) + ", " + std::to_string(c.blendDestination);
        return false;
    }
    const float rate = keys.number("emissionRate", -1.0f);
    // The rate is read after the first error check, so the reader has to be asked again.
    if (!keys.error().empty()) {
        error = keys.error();
        return false;
    }
    // A missing or negative rate is the one that keeps the system full: 200 particles living 4
    // seconds give 50 a second. With no lifespan there is nothing to divide by and the rate is 0,
    // which emits nothing. A rate of 0 given in the file stays 0.
    c.emissionRate = rate >= 0.0f ? rate : (c.life > 0.0f ? static_cast<float>(c.maxParticles) / c.life : 0.0f);
    // The costliest step comes last, when nothing else can refuse the file; it writes its own
    // reason into error.
    if (!imageData.empty() && !decodeEmbeddedImage(imageData, c.textureImageBytes, error)) return false;
    out = std::move(c);
    return true;
}

}  // namespace engine

/*
 * Loads particle systems and runs them. The create functions go from file bytes to a parsed
 * configuration, then to a texture, and all end in initWithConfig, which fixes the capacity and
 * prepares the index list. While the node is running, the scheduler calls update, which emits,
 * ages, moves and drops particles; draw then turns the survivors into quads without changing them.
 * Particles sit packed at the front of one vector, and both the index list and the vertex layout
 * rely on that.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/image/ImageDecoder.h"
#include "engine/plist/PlistReader.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// Takes four random numbers, one a channel, even when a variance is 0. The clamp keeps both ends
// of a particle's fade within 0..1.
ParticleColor varyColor(const ParticleColor& base, const ParticleColor& variance, ParticleRandom& random) {
    ParticleColor c;
    c.r = clamp01(base.r + variance.r * random.minusOneToOne());
    c.g = clamp01(base.g + variance.g * random.minusOneToOne());
    c.b = clamp01(base.b + variance.b * random.minusOneToOne());
    c.a = clamp01(base.a + variance.a * random.minusOneToOne());
    return c;
}

// Adding a half rounds to the nearest step: 0.5 becomes 128. The clamp keeps the cast within a
// byte.
unsigned char channel(float v) {
    return static_cast<unsigned char>(clamp01(v) * 255.0f + 0.5f);
}

// The slash is kept, so "fx/sun.plist" gives "fx/" and a file name can be appended directly. A
// path with no slash gives an empty string.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The texture a particle file names or embeds. False when the embedded picture is damaged; true with
// null when the file has no usable picture at all.
bool textureFor(const ParticleConfig& config, const std::string& directory, const std::string& name, Texture2D*& out) {
    out = nullptr;
    if (!config.textureFileName.empty()) {
        // A name with a leading slash is taken as an absolute path; others are looked up beside
        // the particle file.
        const std::string path =
            config.textureFileName[0] == '/' ? config.textureFileName : directory + config.textureFileName;
        // The existence check is made only when an embedded picture can stand in; with none, the
        // cache is asked straight away.
        if (config.textureImageBytes.empty() || FileUtils::getInstance()->isFileExist(path)) {
            out = TextureCache::getInstance()->addImage(path);
        }
        if (out != nullptr) return true;
    }
    if (!config.textureImageBytes.empty()) {
        Image image;
        if (!ImageDecoder().decode(config.textureImageBytes.data(), config.textureImageBytes.size(),
                                   name + " (embedded picture)", image)) {
            return false;
        }
        out = Texture2D::createWithImage(std::move(image));
        return out != nullptr;
    }
    log("particles: %s has no picture; its particles are plain squares", name.c_str());
    return true;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    std::vector<unsigned char> bytes;
    if (!FileUtils::getInstance()->getFileData(plistFile, bytes)) {
        log("particles: cannot read %s", plistFile.c_str());
        return nullptr;
    }
    return createWithData(bytes.data(), bytes.size(), directoryOf(plistFile), plistFile);
}

ParticleSystem* ParticleSystem::createWithData(const unsigned char* data, size_t size, const std::string& directory,
                                               const std::string& name) {
    PlistValue root;
    std::string error;
    ParticleConfig config;
    // The configuration is read only if parsing succeeded, so error holds the reason of whichever
    // step failed.
    if (!PlistReader::parse(reinterpret_cast<const char*>(data), size, root, error) ||
        !ParticleConfig::fromPlist(root, config, error)) {
        log("particles: %s refused: %s", name.c_str(), error.c_str());
        return nullptr;
    }
    Texture2D* texture = nullptr;
    if (!textureFor(config, directory, name, texture)) {
        log("particles: %s refused: its embedded picture does not decode", name.c_str());
        return nullptr;
    }
    return createWithConfig(config, texture);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    ParticleSystem* system = new ParticleSystem();
    if (system->initWithConfig(config, texture)) {
        system->autorelease();
        return system;
    }
    // A failed system is released at once. One that succeeds is autoreleased above, so a caller
    // who wants to keep it must retain it or add it to a parent.
    system->release();
    return nullptr;
}

ParticleSystem::~ParticleSystem() {
    if (texture_ != nullptr) texture_->release();
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
    if (!Node::init()) return false;
    // Checked here too, because a configuration may come from code and not from fromPlist. The
    // limit also keeps vertex numbers within 16 bits: 10000 particles need 40000 vertices.
    if (config.maxParticles < 1 || config.maxParticles > ParticleConfig::kMaxParticles) return false;
    BlendFunc blend;
    if (!ParticleConfig::blendFuncFor(config.blendSource, config.blendDestination, blend)) return false;
    config_ = config;
    config_.textureImageBytes.clear();  // decoded into the texture already
    config_.textureImageBytes.shrink_to_fit();
    blend_ = blend;
    setTexture(texture);
    setPosition(config.sourcePosition);
    // update never goes past maxParticles, so adding a particle does not reallocate.
    particles_.reserve(static_cast<size_t>(config.maxParticles));
    indices_.resize(static_cast<size_t>(config.maxParticles) * 6);
    // Two triangles a quad, sharing the edge between corners 1 and 2. Particle 2 starts at vertex
    // 8 and gets 8, 9, 10 and 10, 9, 11. The corner order must match the one in draw.
    for (size_t i = 0; i < static_cast<size_t>(config.maxParticles); ++i) {
        const unsigned short base = static_cast<unsigned short>(i * 4);
        const unsigned short quad[6] = {base,
                                        static_cast<unsigned short>(base + 1),
                                        static_cast<unsigned short>(base + 2),
                                        static_cast<unsigned short>(base + 2),
                                        static_cast<unsigned short>(base + 1),
                                        static_cast<unsigned short>(base + 3)};
        std::copy(quad, quad + 6, indices_.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    // Retained before the old one is released, so setting the same texture again cannot destroy it
    // in between.
    if (texture != nullptr) texture->retain();
    if (texture_ != nullptr) texture_->release();
    texture_ = texture;
}

// The random generator is not rewound, so a restart gives different particles unless setRandomSeed
// is called as well.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.0f;
    emitCounter_ = 0.0f;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0.0f;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    // With no updates coming, living particles stand still while the node is off stage and go on
    // when it enters again.
    unscheduleUpdate();
    Node::onExit();
}

// Gives the emitter's place at the moment of birth, in the space the position type holds fixed:
// the world for Free, the parent for Relative. Grouped particles need none, since draw places them
// from the node's own origin.
Vec2 ParticleSystem::referencePoint() const {
    switch (positionType_) {
        case ParticlePositionType::Free:
            return nodeToWorldTransform().apply(Vec2(0.0f, 0.0f));
        case ParticlePositionType::Relative:
            return getPosition();
        case ParticlePositionType::Grouped:
            break;
    }
    return Vec2(0.0f, 0.0f);
}

// Fixes all of a particle's random choices at birth, so update needs no random numbers. Adding,
// removing or reordering a draw here changes the picture that a given seed produces.
void ParticleSystem::addParticle() {
    Particle p;
    const ParticleConfig& c = config_;
    p.timeToLive = std::max(0.0f, vary(c.life, c.lifeVariance));
    const float life = p.timeToLive;
    // Turns a total change into a change per second: from size 30 to 10 over 2 seconds is -20 *
    // 0.5 = -10. With a life of 0 it is 0, which avoids a division by zero.
    const float perSecond = life > 0.0f ? 1.0f / life : 0.0f;
    p.pos = Vec2(c.positionVariance.x * random_.minusOneToOne(), c.positionVariance.y * random_.minusOneToOne());
    p.startPos = referencePoint();

    p.color = varyColor(c.startColor, c.startColorVariance, random_);
    const ParticleColor end = varyColor(c.endColor, c.endColorVariance, random_);
    p.deltaColor = ParticleColor{(end.r - p.color.r) * perSecond, (end.g - p.color.g) * perSecond,
                                 (end.b - p.color.b) * perSecond, (end.a - p.color.a) * perSecond};

    p.size = std::max(0.0f, vary(c.startSize, c.startSizeVariance));
    // With a negative end size the change stays 0 and no random number is used up.
    if (c.endSize >= 0.0f) {
        const float endSize = std::max(0.0f, vary(c.endSize, c.endSizeVariance));
        p.deltaSize = (endSize - p.size) * perSecond;
    }
    p.rotation = vary(c.startSpin, c.startSpinVariance);
    const float endSpin = vary(c.endSpin, c.endSpinVariance);
    p.deltaRotation = (endSpin - p.rotation) * perSecond;

    const float angle = vary(c.angle, c.angleVariance) * kDegToRad;
    if (c.emitterType == ParticleConfig::EmitterType::Gravity) {
        const float speed = vary(c.speed, c.speedVariance);
        p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = vary(c.radialAccel, c.radialAccelVariance);
        p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVariance);
        // atan2 measures counter-clockwise while rotations are clockwise, hence the minus: a
        // particle flying straight up gets -90.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        p.radius = vary(c.startRadius, c.startRadiusVariance);
        const float endRadius = vary(c.endRadius, c.endRadiusVariance);
        p.deltaRadius = (endRadius - p.radius) * perSecond;
        p.angle = angle;
        // Despite its name the field holds radians a second, to match p.angle.
        p.degreesPerSecond = vary(c.rotatePerSecond, c.rotatePerSecondVariance) * kDegToRad;
        // Replaces the random birth offset set above: a radius emitter's particles are placed by
        // angle and radius alone. Angle 0 with radius 50 gives (-50, 0).
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Written this way round so that a NaN step is turned away along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    const size_t capacity = static_cast<size_t>(config_.maxParticles);
    if (active_ && config_.emissionRate > 0.0f) {
        // Seconds per particle, not particles per second. At 50 a second it is 0.02, so a step of
        // 0.05 emits two and carries about 0.01 over to the next step.
        const float rate = 1.0f / config_.emissionRate;
        if (particles_.size() < capacity) emitCounter_ += dt;
        while (particles_.size() < capacity && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        // Time spent full is thrown away; otherwise it would pile up and come out as a burst once
        // places fall free.
        if (particles_.size() >= capacity) emitCounter_ = 0.0f;
    }
    if (active_) {
        elapsed_ += dt;
        // A negative duration never ends. The check follows emission, so a duration of 0 still
        // lets the first step emit.
        if (config_.duration >= 0.0f && elapsed_ > config_.duration) stopSystem();
    }

    // Survivors are moved down over the dead in one pass, which keeps them in birth order and
    // therefore in a steady drawing order. Particles emitted above are aged by this same step.
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) continue;
        if (config_.emitterType == ParticleConfig::EmitterType::Gravity) {
            Vec2 radial;
            const float length = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
            // A particle exactly on the emitter has no outward direction, so it gets neither
            // radial nor tangential pull, and no division by zero.
            if (length > 0.0f) radial = Vec2(p.pos.x / length, p.pos.y / length);
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
            const Vec2 accel = radial * p.radialAccel + tangential + config_.gravity;
            // The speed changes first and the move uses the new speed. From rest with gravity -10
            // and a step of 0.1, the speed becomes -1 and the particle moves by -0.1. Swapping the
            // two lines would change every path.
            p.dir = p.dir + accel * dt;
            p.pos = p.pos + p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        // Colours are not clamped here; draw does that when it makes bytes of them.
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (kept != i) particles_[kept] = p;
        ++kept;
    }
    particles_.resize(kept);

    if (autoRemoveOnFinish_ && isFinished() && getParent() != nullptr) {
        // The last thing this call does: the parent may hold the only reference.
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(DrawContext* context, const AffineTransform& nodeToWorld) {
    if (context == nullptr || particles_.empty()) return;
    ++context->drawnNodes;
    // Texels are premultiplied: a file's straight-alpha source factor is met by premultiplied colours.
    BlendFunc blend = blend_;
    bool premultiplyColours = false;
    if (texture_ != nullptr && blend.src == BlendFactor::SrcAlpha) {
        if (blend.dst == BlendFactor::OneMinusSrcAlpha) {
            blend = kBlendPremultiplied;  // the backend premultiplies the vertex colours
        } else {
            // For other destinations, such as additive, the source alpha is multiplied into the
            // colours below and the factor becomes One. Red 0.8 at alpha 0.5 is then sent as 102.
            blend.src = BlendFactor::One;
            premultiplyColours = true;
        }
    }
    // drawTriangles is given nodeToWorld, so world positions are taken back into node space first.
    // The two cancel out, and Free particles stay put when the emitter moves.
    const AffineTransform worldToNode = nodeToWorld.inverted();
    const Vec2 here = getPosition();
    vertices_.resize(particles_.size() * 4);
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        Vec2 centre = p.pos;
        switch (positionType_) {
            case ParticlePositionType::Free:
                centre = centre + worldToNode.apply(p.startPos);
                break;
            case ParticlePositionType::Relative:
                // Takes back the emitter's own movement: born with it at x = 10 and drawn with it
                // at x = 30, a particle is shifted by -20.
                centre = centre + (p.startPos - here);
                break;
            case ParticlePositionType::Grouped:
                break;
        }
        const float alpha = clamp01(p.color.a);
        const float scale = premultiplyColours ? alpha : 1.0f;
        const Color4B color(channel(p.color.r * scale), channel(p.color.g * scale), channel(p.color.b * scale),
                            channel(alpha));
        const float half = p.size * 0.5f;
        // Clockwise turn in degrees, as node rotations are.
        const float radians = -p.rotation * kDegToRad;
        const float cr = std::cos(radians);
        const float sr = std::sin(radians);
        // Bottom left, bottom right, top left, top right, the order the index list and the texture
        // coordinates below expect. v is 1 at the bottom, so the picture's first row lands on top.
        const Vec2 corners[4] = {Vec2(-half, -half), Vec2(half, -half), Vec2(-half, half), Vec2(half, half)};
        const float us[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        const float vs[4] = {1.0f, 1.0f, 0.0f, 0.0f};
        for (int k = 0; k < 4; ++k) {
            Vertex& v = vertices_[i * 4 + static_cast<size_t>(k)];
            v.position = Vec2(centre.x + corners[k].x * cr - corners[k].y * sr,
                              centre.y + corners[k].x * sr + corners[k].y * cr);
            v.color = color;
            v.u = us[k];
            v.v = vs[k];
        }
    }
    // The first six indices per living particle are enough, because the quads are packed from
    // vertex 0: 3 particles use 12 vertices and 18 indices.
    context->drawTriangles(texture_, vertices_.data(), vertices_.size(), indices_.data(), particles_.size() * 6,
                           nodeToWorld, blend, Sampling::Linear);
}

}  // namespace engine

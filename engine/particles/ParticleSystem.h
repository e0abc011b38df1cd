#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/DrawContext.h"
#include "engine/nodes/Node.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleRandom.h"

namespace engine {

class Texture2D;

// How living particles move when the emitter (or what holds it) moves.
enum class ParticlePositionType {
    Free,      // they stay where they were born in the world
    Relative,  // they stay in the emitter's parent's space: they follow when the parent moves
    Grouped,   // they move with the emitter itself
};

// A node that emits particles as its configuration says and draws them as one batch of textured quads
// (one drawTriangles call a frame), centred on each particle, sized, turned and tinted as it ages.
// Gravity emitters fire particles at a speed and direction with gravity, radial and tangential
// acceleration; radius emitters turn them round the emitter from a start radius to an end radius.
//
// Time enters only through update(dt) (the node schedules its update while it runs), and every random
// choice comes from the system's own generator (setRandomSeed; seed 1 unless set), so a system driven by
// the same steps draws the same pictures. A system with a duration stops emitting when it runs out; with
// auto-remove set it leaves its parent once its last particle has died. Main thread only.
class ParticleSystem : public Node {
public:
    // A system of a particle file read through the file utilities (autoreleased). Null, with a log line,
    // when the file cannot be read or is damaged. The named texture is looked up relative to the file's
    // folder in the texture cache; when that fails the embedded picture is used; without either the
    // particles are drawn as plain coloured squares (with a log line).
    static ParticleSystem* create(const std::string& plistFile);
    // A system of a configuration and a texture (retained; may be null).
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture);
    // The same from the bytes of a particle file; `directory` is where a named texture is looked for.
    static ParticleSystem* createWithData(const unsigned char* data, size_t size, const std::string& directory,
                                          const std::string& name);

    ~ParticleSystem() override;

    const ParticleConfig& getConfig() const { return config_; }
    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    ParticlePositionType getPositionType() const { return positionType_; }
    void setPositionType(ParticlePositionType type) { positionType_ = type; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }

    // Starts over: no particles, emitting again, the duration counted from now.
    void resetSystem();
    // Stops emitting; living particles live on.
    void stopSystem();
    bool isActive() const { return active_; }
    // True once it has stopped emitting and no particle is left.
    bool isFinished() const { return !active_ && particles_.empty(); }
    size_t getParticleCount() const { return particles_.size(); }
    void setRandomSeed(std::uint32_t seed) { random_.seed(seed); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(DrawContext* context, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystem() = default;
    bool initWithConfig(const ParticleConfig& config, Texture2D* texture);

private:
    struct Particle {
        Vec2 pos;       // from the birth point
        Vec2 startPos;  // the birth point's reference (see ParticlePositionType)
        ParticleColor color;
        ParticleColor deltaColor;
        float size = 0.0f;
        float deltaSize = 0.0f;
        float rotation = 0.0f;
        float deltaRotation = 0.0f;
        float timeToLive = 0.0f;
        // Gravity emitters.
        Vec2 dir;
        float radialAccel = 0.0f;
        float tangentialAccel = 0.0f;
        // Radius emitters.
        float angle = 0.0f;
        float degreesPerSecond = 0.0f;
        float radius = 0.0f;
        float deltaRadius = 0.0f;
    };

    void addParticle();
    Vec2 referencePoint() const;
    float vary(float base, float variance) { return base + variance * random_.minusOneToOne(); }

    ParticleConfig config_;
    Texture2D* texture_ = nullptr;  // retained
    BlendFunc blend_ = kBlendStraight;
    ParticlePositionType positionType_ = ParticlePositionType::Free;
    bool autoRemoveOnFinish_ = false;
    bool active_ = true;
    float elapsed_ = 0.0f;
    float emitCounter_ = 0.0f;
    ParticleRandom random_;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;         // rebuilt each draw
    std::vector<unsigned short> indices_;  // six a particle, made once
};

}  // namespace engine

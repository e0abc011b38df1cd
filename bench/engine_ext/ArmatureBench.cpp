// Armature hot paths beside their anchors, each measured in the same loop so the x_ counters are the
// ratios of one run:
//  - reading a large binary armature file (the hero scaled up to 60 bones and 40 movements) beside
//    RapidJSON reading the same data from its JSON export into the same model;
//  - one animation frame of 200 armatures of 30 bones beside the same number of sprites (200 x 30)
//    moved by actions through the action manager.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureJsonReader.h"
#include "engine/armature/ArmatureJsonWriter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/image/Image.h"
#include "engine/nodes/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "src/engine_ext/BinaryArmatureReader.h"
#include "src/engine_ext/BinaryArmatureWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time as fractional seconds; the callers add these up and scale to microseconds at the
// end.
double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// A hero-like armature of `boneCount` bones (a tree: bone i hangs on bone (i - 1) / 2), one sprite display
// a bone, and `movementCount` movements that key every bone five times, with a few events, easings and
// colours; one picture record a bone.
engine::ArmatureFileContents scaledHero(int boneCount, int movementCount) {
    engine::ArmatureFileContents contents;
    auto armature = std::make_shared<engine::ArmatureData>();
    armature->name = "hero";
    armature->dataVersion = 1.6f;
    for (int i = 0; i < boneCount; ++i) {
        engine::BoneData bone;
        bone.name = "bone_" + std::to_string(i);
        // A parent's index is always lower than its child's, so parents are listed first: bones 5
        // and 6 both hang on bone 2, and bone 0 has an empty parent name as the root.
        bone.parentName = i == 0 ? std::string() : "bone_" + std::to_string((i - 1) / 2);
        // Small remainders like these vary the values without a random generator, so every run
        // builds identical data.
        bone.x = static_cast<float>(i % 7) * 1.25f;
        bone.y = 4.5f + static_cast<float>(i % 5);
        bone.zOrder = i % 9;
        bone.skewX = bone.skewY = 0.05f * static_cast<float>(i % 4);
        engine::DisplayData display;
        display.displayName = "part_" + std::to_string(i) + ".png";
        display.skinData.x = 0.5f;
        display.skinData.y = -1.25f;
        bone.displays.push_back(display);
        armature->bones.push_back(bone);
    }
    auto animation = std::make_shared<engine::AnimationData>();
    animation->name = "hero";
    for (int m = 0; m < movementCount; ++m) {
        engine::MovementData movement;
        movement.name = "move_" + std::to_string(m);
        movement.duration = 24;
        movement.durationTween = 24;
        movement.durationTo = 4;
        // Movements 0, 3, 6 and so on do not loop, while 1 and 2 do. BM_ArmatureFrame picks
        // indexes 1 and 2 and depends on this pattern.
        movement.loop = m % 3 != 0;
        movement.tweenEasing = m % 4;
        for (int i = 0; i < boneCount; ++i) {
            engine::MovementBoneData bone;
            // The movement's track carries the name of the bone it moves, so the names are copied
            // from the armature rather than built again.
            bone.name = armature->bones[static_cast<size_t>(i)].name;
            bone.delay = i % 3 == 0 ? 0.1f : 0.0f;
            for (int k = 0; k < 5; ++k) {
                engine::FrameData frame;
                // The five keys fall at frames 0, 6, 12, 18 and 24, so the last one lands on the
                // movement's duration of 24. Change the spacing and the duration together.
                frame.frameID = k * 6;
                frame.x = 0.25f * static_cast<float>((i + k) % 8);
                frame.y = -0.5f * static_cast<float>((m + k) % 5);
                frame.skewX = frame.skewY = 0.1f * static_cast<float>(k % 3) - 0.1f;
                frame.scaleX = frame.scaleY = 1.0f + 0.05f * static_cast<float>(k % 2);
                frame.tweenEasing = (i + k) % 6;
                frame.displayIndex = 0;
                frame.zOrder = k % 2;
                // With 60 bones this gives six events a movement, on bones 0, 10, up to 50, all at
                // frame 12; the colour keys below come at frame 18 on every seventh bone.
                if (k == 2 && i % 10 == 0) frame.event = "step";
                if (k == 3 && i % 7 == 0) {
                    frame.isUseColorInfo = true;
                    frame.a = 200, frame.r = 255, frame.g = 230, frame.b = 180;
                }
                bone.frames.push_back(frame);
            }
            movement.bones.push_back(bone);
        }
        animation->movements.push_back(movement);
    }
    for (int i = 0; i < boneCount; ++i) {
        auto texture = std::make_shared<engine::TextureData>();
        // The records have no file extension, while the display names above end in ".png".
        texture->name = "part_" + std::to_string(i);
        texture->width = 24.0f;
        texture->height = 36.0f;
        texture->pivotY = 0.75f;
        // The outline is the 24 x 36 rectangle of the record's own width and height, centred on
        // the origin.
        texture->contours.push_back({{{-12.0f, -18.0f}, {12.0f, -18.0f}, {12.0f, 18.0f}, {-12.0f, 18.0f}}});
        contents.textures.push_back(texture);
    }
    contents.armatures.push_back(armature);
    contents.animations.push_back(animation);
    contents.spriteSheets = {"hero0.plist", "hero1.plist"};
    return contents;
}

// The JSON without the whitespace between tokens: the anchor then parses only what it must.
std::string compact(const std::string& json) {
    // One pass with a single flag: inside a string each character is kept, outside it whitespace
    // is dropped. The flag flips on quotes that are not escaped.
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            out += c;
            // The character after a backslash is copied along with it, so an escaped quote does
            // not end the string and spaces behind it survive. The bound check covers a backslash
            // as the last character.
            if (c == '\\' && i + 1 < json.size())
                out += json[++i];
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
            out += c;
        }
    }
    return out;
}

void BM_ReadLargeArmature(benchmark::State& state) {
    // Both inputs come from this one model and are written before the loop, so neither writer is
    // part of the timing.
    const engine::ArmatureFileContents hero = scaledHero(60, 40);
    const std::vector<unsigned char> binary = BinaryArmatureWriter::Write(hero);
    const std::string json = compact(engine::ArmatureJsonWriter::write(hero));
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        // A fresh model each pass, so nothing is read into containers that are already filled.
        // Both models are destroyed at the end of the pass, after the last clock reading, so
        // freeing them counts for neither side.
        engine::ArmatureFileContents fromBinary;
        benchmark::DoNotOptimize(
            BinaryArmatureReader::Read(binary.data(), binary.size(), BinaryArmatureReader::Options(), fromBinary));
        const Clock::time_point middle = Clock::now();
        engine::ArmatureFileContents fromJson;
        std::string reason;
        benchmark::DoNotOptimize(engine::ArmatureJsonReader::read(json.data(), json.size(),
                                                                  engine::ArmatureReadOptions(), fromJson, reason));
        const Clock::time_point end = Clock::now();
        ours += seconds(start, middle);
        anchor += seconds(middle, end);
        // Only the binary read is reported as the benchmark's time; the JSON half shows up in the
        // counters alone.
        state.SetIterationTime(seconds(start, middle));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["binary_bytes"] = static_cast<double>(binary.size());
    state.counters["json_bytes"] = static_cast<double>(json.size());
    state.counters["us_per_file"] = ours * 1e6 / n;
    state.counters["rapidjson_us_per_file"] = anchor * 1e6 / n;
    // Below 1 the binary reader is the faster one: 2 ms against 8 ms gives 0.25.
    state.counters["x_rapidjson"] = anchor > 0 ? ours / anchor : 0;
}
// Manual time is needed because each pass also runs the anchor, which the library's own clock
// would include.
BENCHMARK(BM_ReadLargeArmature)->UseManualTime();

// Discards every message, so that logging does not mix with the benchmark's output.
void quiet(void*, const char*) {}

void BM_ArmatureFrame(benchmark::State& state) {
    constexpr int kArmatures = 200;
    constexpr int kBones = 30;
    constexpr float kFrame = 1.0f / 60.0f;
    engine::setLogSink(quiet, nullptr);
    engine::Director* director = engine::Director::getInstance();
    // Must come before the armatures are created, as they are looked up by the name "hero". Four
    // movements are enough for the indexes 1 and 2 played below.
    engine::ArmatureDataManager::getInstance()->addFileContents(scaledHero(kBones, 4), "bench");
    engine::Scene* scene = engine::Scene::create();
    // Keeps the scene alive through the pool clear below, until the matching release at the end.
    scene->retain();
    std::vector<engine::Armature*> armatures;
    for (int i = 0; i < kArmatures; ++i) {
        engine::Armature* armature = engine::Armature::create("hero");
        armature->getAnimation()->playWithIndex(1 + i % 2, 0);                  // the looping ones
        armature->getAnimation()->update(kFrame * static_cast<float>(i % 24));  // spread over the movement
        scene->addChild(armature);
        // These are plain pointers that own nothing; they stay usable because the scene holds the
        // armatures as children until it is released.
        armatures.push_back(armature);
    }
    engine::Texture2D* texture = engine::Texture2D::createWithImage(engine::Image(8, 8, engine::Color4B(9, 9, 9, 255)));
    for (int i = 0; i < kArmatures * kBones; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        scene->addChild(sprite);
        // The two moves cancel out, so a sprite is back at its start every 0.8 seconds and does
        // not drift however many passes run.
        sprite->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveBy::create(0.4f, engine::Vec2(10.0f, 4.0f)),
                                     engine::MoveBy::create(0.4f, engine::Vec2(-10.0f, -4.0f)))));
    }
    // The scene is entered by hand, and the loop then calls the updates directly, so no director
    // frame or drawing is part of the measurement.
    scene->onEnter();
    engine::ActionManager* actions = director->getActionManager();
    // The setup's temporary references are dropped here, before timing starts; what the scene
    // holds stays.
    engine::AutoreleasePool::getCurrent().clear();
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (engine::Armature* armature : armatures) armature->update(kFrame);
        const Clock::time_point middle = Clock::now();
        // One call advances the actions of all 200 x 30 = 6000 sprites, the counterpart of the 200
        // armature updates above.
        actions->update(kFrame);
        const Clock::time_point end = Clock::now();
        ours += seconds(start, middle);
        anchor += seconds(middle, end);
        state.SetIterationTime(seconds(start, middle));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = ours * 1e6 / n;
    state.counters["actions_us_per_frame"] = anchor * 1e6 / n;
    state.counters["x_actions"] = anchor > 0 ? ours / anchor : 0;
    // The scene and its children go first, then pooled objects, and only then the data manager and
    // the director they were set up with. The action manager pointer must not be used after this.
    scene->onExit();
    scene->release();
    engine::AutoreleasePool::getCurrent().clear();
    engine::ArmatureDataManager::destroyInstance();
    engine::Director::destroyInstance();
}
BENCHMARK(BM_ArmatureFrame)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();

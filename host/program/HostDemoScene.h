#pragma once

#include <string>

#include "host/program/HostDriver.h"

class HostLog;
class MapInfo;

namespace engine {
class Layer;
}

// The demo's picture on the running scene once the map is loaded: the map's background pictures placed
// as the map scene places them, the map root above them, a wisp from a sprite sheet animated in two hues
// (the plain sheet and one cut from its hue-shifted texture), the hero armature walking the path, and two
// captions, one in a TrueType font and one in a bitmap font.
//
// A stand-in, like the drivers: the game's scripts build this scene through the binding modules (the map
// scene's ChangeMap, sprites and labels from Lua) once those exist, and then this file goes.
class HostDemoScene : public HostDriver {
public:
    explicit HostDemoScene(HostLog& log);
    ~HostDemoScene() override;  // takes its layer off the scene
    HostDemoScene(const HostDemoScene&) = delete;
    HostDemoScene& operator=(const HostDemoScene&) = delete;

    // Builds the scene over the current map, after the world driver has loaded it; a log line when
    // there is no map or no running scene.
    void start() override;
    // Builds the scene over `map` on the director's running scene; false with a log line when there is
    // no running scene. Pieces that fail to load are logged and left out.
    bool show(const MapInfo& map);

private:
    int addBackground(const MapInfo& map);
    bool addWisp(int hue, float x, float y, float driftX);
    void addHero();
    void addCaptions();

    HostLog& m_log;
    engine::Layer* m_layer = nullptr;  // retained while on the scene
};

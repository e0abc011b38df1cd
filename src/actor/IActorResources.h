#pragma once

#include <string>

// What the actor registry asks of the loaders of the actors' visuals: the frame-part sprite data,
// the armature data manager with its hue-aware loads and the map scene's one-load-at-a-time flag.
// The application installs one (ActorSystem::SetResources).
class IActorResources {
public:
    virtual ~IActorResources() = default;

    // Preloads a frame-part sprite's data and textures (path, body id, hue).
    virtual void PreLoadTesselSprite(const std::string& path, int bodyId, int hue) = 0;

    // The map scene's flag: an asynchronous armature load is running.
    virtual bool IsDataLoading() = 0;
    virtual void SetDataLoading(bool loading) = 0;

    // Starts an asynchronous armature load whose completion clears the map scene's loading flag.
    virtual void AddArmatureFileAsync(const std::string& file, int hue) = 0;
    // Asks for a (possibly asynchronous) armature load, then whether it has finished.
    virtual void AddArmatureFile(const std::string& file, int hue) = 0;
    virtual bool IsArmatureLoadFinish(const std::string& file, int hue) = 0;
    // Frees an armature's data and textures when nothing uses them; answers whether it did.
    virtual bool TryPurgeArmature(const std::string& file, int hue) = 0;
};

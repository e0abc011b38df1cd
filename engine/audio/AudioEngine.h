#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Background music (one piece at a time) and sound effects, on SDL2_mixer. Files are read through the
// file utilities (so from the library's packs too) and decoded by the mixer (WAV, OGG, MP3 and the other
// kinds it knows). The device opens on the first call that needs it: on SDL's dummy driver when the host
// says it runs headless (the default; setHeadless(false) before that asks for the real device), so
// headless runs and tests go through the very same mixer calls. Each call but the per-frame update is
// logged at debug level
// ("[debug] audio: " and the call), so a test can check what was asked; failures (a missing file, a file
// the mixer cannot decode, no device) are a log line and a neutral result.
//
// Volumes are 0..1. Effect ids are never 0; 0 means nothing is playing. One process-wide instance
// (getInstance, destroyInstance; end is the older name). Main thread only.
class AudioEngine {
public:
    static AudioEngine* getInstance();
    static void destroyInstance();
    static void end() { destroyInstance(); }

    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // True (the default): the dummy driver. Only effective before the device has opened.
    void setHeadless(bool headless) { headless_ = headless; }
    bool isHeadless() const { return headless_; }
    // Whether the mixer's device is open (it opens on the first call that needs it).
    bool isDeviceOpen() const { return open_; }

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic() const;
    bool isBackgroundMusicPlaying() const;
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setBackgroundMusicVolume(float volume);

    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);
    // Plays the effect (loaded now unless preloaded) on a free channel; its id, or 0 on failure.
    unsigned int playEffect(const std::string& file, bool loop = false);
    void pauseEffect(unsigned int id);
    void pauseAllEffects();
    void resumeEffect(unsigned int id);
    void resumeAllEffects();
    void stopEffect(unsigned int id);
    void stopAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    // Effects whose ids still play (or are paused).
    size_t getPlayingEffectCount() const;

    // The per-frame step: forgets the ids of effects that have finished.
    void update();

private:
    struct Music;
    struct Effect;

    AudioEngine() = default;
    bool ensureOpen();
    bool loadMusic(const std::string& file);
    Effect* loadEffect(const std::string& file);
    int channelOf(unsigned int id) const;

    bool headless_ = true;
    bool open_ = false;
    bool openFailed_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::unique_ptr<Music> music_;
    std::string musicFile_;
    std::map<std::string, std::unique_ptr<Effect>> effects_;  // by file name
    std::map<unsigned int, int> playing_;                     // effect id -> channel
    unsigned int nextId_ = 1;
};

}  // namespace engine

/*
 * Plays one piece of music and any number of cached sound effects through SDL_mixer. Loading goes
 * through ensureOpen, which opens the device; until then the other calls leave the mixer alone,
 * though volumes are remembered. playing_ maps the ids given to callers to mixer channels.
 * Channels are reused, so playEffect drops the old ids of the channel it gets, and update, run
 * once per frame, drops those of finished effects.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {

// Never destroyed by static destruction: a runtime held by a static object stops after it.
std::unique_ptr<AudioEngine>& instanceSlot() {
    // The holder itself is never freed, so the engine's destructor runs only through
    // destroyInstance.
    static auto* instance = new std::unique_ptr<AudioEngine>();
    return *instance;
}

// Scales 0..1 to the mixer's range up to MIX_MAX_VOLUME (128), adding 0.5 so that the cast rounds
// to nearest: 0.7 gives 89.6 + 0.5, cut to 90.
int mixerVolume(float volume) {
    return static_cast<int>(std::min(1.0f, std::max(0.0f, volume)) * MIX_MAX_VOLUME + 0.5f);
}

// NaN, the one value unequal to itself, counts as silence.
float clampVolume(float volume) {
    return volume != volume ? 0.0f : std::min(1.0f, std::max(0.0f, volume));
}

// An empty name, a failed read and an empty file are all failures, so the loaders never hand the
// mixer zero bytes.
bool readFile(const std::string& file, std::vector<unsigned char>& out) {
    if (file.empty() || !FileUtils::getInstance()->getFileData(file, out) || out.empty()) {
        log("audio: cannot read %s", file.c_str());
        return false;
    }
    return true;
}

}  // namespace

// The piece of music and the bytes the mixer streams it from (they must outlive it).
struct AudioEngine::Music {
    std::vector<unsigned char> bytes;
    Mix_Music* music = nullptr;
    // The destructor body runs before the members are destroyed, so the music is freed while its
    // bytes still exist.
    ~Music() {
        if (music != nullptr) Mix_FreeMusic(music);
    }
};

struct AudioEngine::Effect {
    Mix_Chunk* chunk = nullptr;
    ~Effect() {
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
};

// After destroyInstance the next call makes a fresh engine, with the volumes, the headless setting
// and the id counter back at their defaults.
AudioEngine* AudioEngine::getInstance() {
    std::unique_ptr<AudioEngine>& slot = instanceSlot();
    if (!slot) slot.reset(new AudioEngine());
    return slot.get();
}

void AudioEngine::destroyInstance() {
    instanceSlot().reset();
}

AudioEngine::~AudioEngine() {
    if (!open_) return;
    log("[debug] audio: end");
    // Playback stops first, then the chunks and the music are freed while the mixer is still open,
    // and only then do the mixer and SDL's audio close.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    effects_.clear();
    music_.reset();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A failure is remembered in openFailed_, so later calls return false at once instead of trying
// and logging again; only a new engine tries afresh.
bool AudioEngine::ensureOpen() {
    if (open_) return true;
    if (openFailed_) return false;
    // SDL picks its driver when the audio subsystem starts, so the hint has to be set before that.
    // Override priority puts it above an environment variable.
    if (headless_) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device: %s", SDL_GetError());
        openFailed_ = true;
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // 1024 sample frames at 44100 Hz make a buffer of about 23 ms.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the mixer: %s", Mix_GetError());
        // Undoes the steps above here, because the destructor cleans up only when open_ is set.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        openFailed_ = true;
        return false;
    }
    open_ = true;
    log("[debug] audio: opened on the %s driver", SDL_GetCurrentAudioDriver());
    // Applies a music volume that was set before the device opened; effects get theirs as they are
    // played.
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    return true;
}

// Asking for the loaded file again costs nothing. A new piece is read and opened before the old
// one is touched, so on failure the old one stays loaded and goes on playing.
bool AudioEngine::loadMusic(const std::string& file) {
    if (music_ && musicFile_ == file) return true;
    if (!ensureOpen()) return false;
    auto music = std::make_unique<Music>();
    if (!readFile(file, music->bytes)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(music->bytes.data(), static_cast<int>(music->bytes.size()));
    // The 1 tells the mixer to close rw itself; the bytes stay with the Music object, which
    // playback reads from.
    music->music = rw != nullptr ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (music->music == nullptr) {
        log("audio: cannot decode the music %s: %s", file.c_str(), Mix_GetError());
        return false;
    }
    // Stops the old piece before the assignment below frees it together with its bytes.
    Mix_HaltMusic();
    music_ = std::move(music);
    musicFile_ = file;
    return true;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    log("[debug] audio: preloadBackgroundMusic %s", file.c_str());
    loadMusic(file);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    log("[debug] audio: playBackgroundMusic %s loop=%d", file.c_str(), loop ? 1 : 0);
    if (!loadMusic(file)) return;
    Mix_HaltMusic();
    // Mix_PlayMusic counts plays, so 1 is a single pass, while Mix_PlayChannel in playEffect
    // counts repeats after the first, so 0 is a single pass there. In both, -1 loops without end.
    if (Mix_PlayMusic(music_->music, loop ? -1 : 1) != 0) {
        log("audio: cannot play the music %s: %s", file.c_str(), Mix_GetError());
    }
}

// Without releaseData the piece stays loaded, so willPlayBackgroundMusic stays true and playing
// the same file again skips the read.
void AudioEngine::stopBackgroundMusic(bool releaseData) {
    log("[debug] audio: stopBackgroundMusic release=%d", releaseData ? 1 : 0);
    if (!open_) return;
    Mix_HaltMusic();
    if (releaseData) {
        music_.reset();
        musicFile_.clear();
    }
}

void AudioEngine::pauseBackgroundMusic() {
    log("[debug] audio: pauseBackgroundMusic");
    if (open_) Mix_PauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    log("[debug] audio: resumeBackgroundMusic");
    if (open_) Mix_ResumeMusic();
}

void AudioEngine::rewindBackgroundMusic() {
    log("[debug] audio: rewindBackgroundMusic");
    if (open_ && music_ && Mix_PlayingMusic()) Mix_RewindMusic();
}

bool AudioEngine::willPlayBackgroundMusic() const {
    return open_ && music_ != nullptr;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic stays nonzero while the music is paused, so the pause needs its own test.
    return open_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    log("[debug] audio: setBackgroundMusicVolume %.2f", static_cast<double>(musicVolume_));
    if (open_) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    log("[debug] audio: setEffectsVolume %.2f", static_cast<double>(effectsVolume_));
    // Channel -1 means all channels, so effects already playing change too.
    if (open_) Mix_Volume(-1, mixerVolume(effectsVolume_));
}

// The pointer belongs to effects_ and holds until unloadEffect or the end of the engine. A failed
// load is not cached, so the next call reads the file again.
AudioEngine::Effect* AudioEngine::loadEffect(const std::string& file) {
    auto found = effects_.find(file);
    if (found != effects_.end()) return found->second.get();
    if (!ensureOpen()) return nullptr;
    std::vector<unsigned char> bytes;
    if (!readFile(file, bytes)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    auto effect = std::make_unique<Effect>();
    effect->chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // the chunk keeps its own copy
    if (effect->chunk == nullptr) {
        log("audio: cannot decode the effect %s: %s", file.c_str(), Mix_GetError());
        return nullptr;
    }
    Effect* kept = effect.get();
    effects_[file] = std::move(effect);
    return kept;
}

void AudioEngine::preloadEffect(const std::string& file) {
    log("[debug] audio: preloadEffect %s", file.c_str());
    loadEffect(file);
}

unsigned int AudioEngine::playEffect(const std::string& file, bool loop) {
    log("[debug] audio: playEffect %s loop=%d", file.c_str(), loop ? 1 : 0);
    Effect* effect = loadEffect(file);
    if (effect == nullptr) return 0;
    const int channel = Mix_PlayChannel(-1, effect->chunk, loop ? -1 : 0);
    if (channel < 0) {
        log("audio: cannot play the effect %s: %s", file.c_str(), Mix_GetError());
        return 0;
    }
    Mix_Volume(channel, mixerVolume(effectsVolume_));
    // A channel played again ends the effect it had.
    for (auto it = playing_.begin(); it != playing_.end();) {
        it = it->second == channel ? playing_.erase(it) : std::next(it);
    }
    const unsigned int id = nextId_++;
    // When the counter wraps it skips 0, which callers take as failure.
    if (nextId_ == 0) nextId_ = 1;
    playing_[id] = channel;
    return id;
}

// Gives -1 for an unknown or forgotten id. Callers must test for it, because the mixer would take
// -1 as every channel.
int AudioEngine::channelOf(unsigned int id) const {
    auto found = playing_.find(id);
    return found == playing_.end() ? -1 : found->second;
}

void AudioEngine::pauseEffect(unsigned int id) {
    log("[debug] audio: pauseEffect %u", id);
    const int channel = channelOf(id);
    if (channel >= 0) Mix_Pause(channel);
}

void AudioEngine::pauseAllEffects() {
    log("[debug] audio: pauseAllEffects");
    if (open_) Mix_Pause(-1);
}

void AudioEngine::resumeEffect(unsigned int id) {
    log("[debug] audio: resumeEffect %u", id);
    const int channel = channelOf(id);
    if (channel >= 0) Mix_Resume(channel);
}

void AudioEngine::resumeAllEffects() {
    log("[debug] audio: resumeAllEffects");
    if (open_) Mix_Resume(-1);
}

void AudioEngine::stopEffect(unsigned int id) {
    log("[debug] audio: stopEffect %u", id);
    const int channel = channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    playing_.erase(id);
}

void AudioEngine::stopAllEffects() {
    log("[debug] audio: stopAllEffects");
    if (open_) Mix_HaltChannel(-1);
    playing_.clear();
}

void AudioEngine::unloadEffect(const std::string& file) {
    log("[debug] audio: unloadEffect %s", file.c_str());
    auto found = effects_.find(file);
    if (found == effects_.end()) return;
    // The chunk must not be freed while a channel still plays it.
    const int channels = Mix_AllocateChannels(-1);
    // The same effect can play on several channels at once, so the search goes on after a match,
    // halting each channel and forgetting its ids.
    for (int channel = 0; channel < channels; ++channel) {
        if (Mix_GetChunk(channel) != found->second->chunk) continue;
        Mix_HaltChannel(channel);
        for (auto it = playing_.begin(); it != playing_.end();) {
            it = it->second == channel ? playing_.erase(it) : std::next(it);
        }
    }
    effects_.erase(found);
}

size_t AudioEngine::getPlayingEffectCount() const {
    size_t count = 0;
    for (const auto& entry : playing_) {
        if (Mix_Playing(entry.second) != 0) ++count;
    }
    return count;
}

void AudioEngine::update() {
    if (!open_) return;
    for (auto it = playing_.begin(); it != playing_.end();) {
        // Mix_Playing is nonzero for a paused channel, so a paused effect keeps its id and can
        // still be resumed.
        it = Mix_Playing(it->second) == 0 ? playing_.erase(it) : std::next(it);
    }
}

}  // namespace engine

// The audio engine through the real mixer on SDL's dummy driver: music and effects start, pause, resume
// and stop; volumes are kept in range; every call is logged; unreadable files are a log line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::AudioEngine;

// WAV stores numbers with the low byte first, so the bytes are split by hand and do not depend on
// the host's byte order: 0x1234 becomes 34 12.
void put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}
// Low half first, for the same byte order: 22050 is 0x5622 and becomes 22 56 00 00.
void put32(std::string& out, unsigned v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// A mono 16-bit WAV file of a sine tone.
std::string toneWav(double seconds) {
    const unsigned rate = 22050;
    // Two seconds give 44100 samples, which take 88200 bytes at two bytes each.
    const unsigned samples = static_cast<unsigned>(seconds * rate);
    std::string out = "RIFF";
    // This size counts what follows the field: 4 bytes of "WAVE", 24 of the format chunk with its
    // header and 8 of the data chunk's header make 36, then come the samples.
    put32(out, 36 + samples * 2);
    out += "WAVEfmt ";
    // The format chunk is 16 bytes long: format 1 (plain PCM), one channel, sample rate, bytes per
    // second, bytes per sample frame and bits per sample. The order is fixed by the format.
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, rate);
    // Bytes per second is the rate times one channel of two bytes. It has to agree with the frame
    // size of 2 and the 16 bits below.
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, samples * 2);
    for (unsigned i = 0; i < samples; ++i) {
        // The value goes through int first because converting a negative double straight to
        // unsigned is undefined. The mask then keeps the two's complement low half, so -1 is
        // written as 0xffff.
        put16(out, static_cast<unsigned>(static_cast<int>(8000 * std::sin(i * 0.1))) & 0xffff);
    }
    return out;
}

// The engine is a singleton, so it is destroyed after each test to let the next one start with a
// closed device and no music. TearDown runs before the members are destroyed, so the folder and
// the log recorder still exist while the engine shuts down.
class AudioEngineTest : public ::testing::Test {
protected:
    void TearDown() override { AudioEngine::destroyInstance(); }
    test_support::TempFolder folder{"engine-audio"};
    engine::LogRecorder log;
};

// Follows one piece of music through its whole life. Asking for the instance must not open the
// device; the first play does that.
TEST_F(AudioEngineTest, BackgroundMusicReachesTheMixer) {
    const std::string music = folder.write("sound/theme.wav", toneWav(2.0));
    AudioEngine* audio = AudioEngine::getInstance();
    EXPECT_TRUE(audio->isHeadless());
    EXPECT_FALSE(audio->isDeviceOpen());
    EXPECT_FALSE(audio->willPlayBackgroundMusic());

    audio->playBackgroundMusic(music, true);
    // An assertion rather than an expectation, since nothing below means much without an open
    // device.
    ASSERT_TRUE(audio->isDeviceOpen());
    EXPECT_TRUE(log.contains("[debug] audio: opened on the dummy driver"));
    EXPECT_TRUE(log.contains("[debug] audio: playBackgroundMusic " + music + " loop=1"));
    EXPECT_TRUE(audio->willPlayBackgroundMusic());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->rewindBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    // Volumes are held between 0 and 1. NaN has its own row because it compares false with
    // everything and can slip through a plain range check; it must end up as 0.
    const struct {
        float asked;
        float kept;
    } volumes[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::nanf(""), 0.0f}};
    for (const auto& v : volumes) {
        audio->setBackgroundMusicVolume(v.asked);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), v.kept);
    }
    // Only the request for 3.0 can produce this line, so it shows that the log carries the kept
    // volume and not the one asked for.
    EXPECT_TRUE(log.contains("[debug] audio: setBackgroundMusicVolume 1.00"));

    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->willPlayBackgroundMusic());  // kept for the next play
    // With true the music is released as well, so there is nothing left to play. The plain stop
    // above only halts it.
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->willPlayBackgroundMusic());
    for (const char* call : {"pauseBackgroundMusic", "resumeBackgroundMusic", "rewindBackgroundMusic",
                             "stopBackgroundMusic release=0", "stopBackgroundMusic release=1"}) {
        EXPECT_TRUE(log.contains(std::string("[debug] audio: ") + call)) << call;
    }
    // TearDown still calls destroyInstance after this, so the engine has to accept the two calls
    // in that order.
    AudioEngine::end();
    EXPECT_TRUE(log.contains("[debug] audio: end"));
}

// The click lasts a second and the hum loops, so neither should run out by itself before the
// counts below are read.
TEST_F(AudioEngineTest, EffectsPlayStopAndUnload) {
    const std::string click = folder.write("sound/click.wav", toneWav(1.0));
    const std::string hum = folder.write("sound/hum.wav", toneWav(0.5));
    AudioEngine* audio = AudioEngine::getInstance();
    audio->preloadEffect(click);
    audio->setEffectsVolume(0.25f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.25f);

    const unsigned int first = audio->playEffect(click);
    const unsigned int second = audio->playEffect(hum, true);
    // Zero is the id of an effect that did not start. Both ids must be real and distinct, because
    // the calls below address one channel by its id.
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(audio->getPlayingEffectCount(), 2u);

    audio->pauseEffect(first);
    audio->resumeEffect(first);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopEffect(first);
    // The count is read after an update here, while after unloadEffect and stopAllEffects it must
    // be right at once.
    audio->update();
    EXPECT_EQ(audio->getPlayingEffectCount(), 1u);

    audio->unloadEffect(hum);  // halts the looping channel before its sound goes
    EXPECT_EQ(audio->getPlayingEffectCount(), 0u);
    // Unloading the hum must leave the click playable.
    EXPECT_NE(audio->playEffect(click), 0u);
    audio->stopAllEffects();
    EXPECT_EQ(audio->getPlayingEffectCount(), 0u);

    // The log names effects by path when they are played or unloaded, and by the id from
    // playEffect when a single one is paused, resumed or stopped.
    for (const std::string& call :
         std::vector<std::string>{"preloadEffect " + click, "setEffectsVolume 0.25", "playEffect " + click + " loop=0",
                                  "playEffect " + hum + " loop=1", "pauseEffect " + std::to_string(first),
                                  "resumeEffect " + std::to_string(first), "pauseAllEffects", "resumeAllEffects",
                                  "stopEffect " + std::to_string(first), "unloadEffect " + hum, "stopAllEffects"}) {
        EXPECT_TRUE(log.contains("[debug] audio: " + call)) << call;
    }
}

TEST_F(AudioEngineTest, MissingAndDamagedFilesAreALogLine) {
    // The file exists and even starts with "RIFF", so reading succeeds and the failure comes from
    // the decoder. That separates the "cannot decode" line from the "cannot read" line of a
    // missing file.
    const std::string noise = folder.write("sound/noise.wav", "RIFF this is no sound at all");
    AudioEngine* audio = AudioEngine::getInstance();
    EXPECT_EQ(audio->playEffect(folder / "sound/none.wav"), 0u);
    EXPECT_TRUE(log.contains("audio: cannot read " + (folder / "sound/none.wav")));
    EXPECT_EQ(audio->playEffect(noise), 0u);
    EXPECT_TRUE(log.contains("audio: cannot decode the effect " + noise));

    audio->playBackgroundMusic(folder / "sound/none.mp3", true);
    EXPECT_TRUE(log.contains("audio: cannot read " + (folder / "sound/none.mp3")));
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic(noise);
    EXPECT_TRUE(log.contains("audio: cannot decode the music " + noise));
    // Music that failed to decode must not be kept as something a later play could use.
    EXPECT_FALSE(audio->willPlayBackgroundMusic());
    // Calls on nothing are harmless.
    audio->stopEffect(12345);
    // Neither the id above nor this path was ever handed to the engine, so both calls have to find
    // nothing and leave the count at zero.
    audio->unloadEffect("never/loaded.wav");
    EXPECT_EQ(audio->getPlayingEffectCount(), 0u);
}

}  // namespace

// The SDL2_mixer audio engine, run on SDL's dummy audio driver (no sound device is opened).
#include "engine/backends/MixerAudioEngine.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using engine::MixerAudioEngine;

namespace {

// Opens the mixer on a device that cannot open. The mixer's library is then let go of again, and
// with it the small allocations its decoders' libraries made when loaded, which the leak checker
// would count as lost: it is not told of what is allocated meanwhile.
std::shared_ptr<MixerAudioEngine> openWithoutDevice() {
#if defined(__SANITIZE_ADDRESS__)
    // Disabling is counted per thread, so it needs the matching enable below; without that, later
    // leaks on this thread would go unreported.
    __lsan_disable();
#endif
    std::shared_ptr<MixerAudioEngine> audio = MixerAudioEngine::open();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    return audio;
}

// Writes a mono 16-bit PCM WAV of `seconds` of a 440 Hz tone at 22050 Hz.
void writeToneWav(const std::string& path, double seconds) {
    const int rate = 22050;
    // The fraction is cut off: 1.0 s gives 22050 frames, which is 44100 bytes of data.
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
    // Copies the bytes as they lie in memory, which gives the little-endian fields of a WAV on a
    // little-endian machine.
    auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    const std::uint32_t dataBytes = frames * 2;
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. One second of tone gives 44136.
    u32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    // Size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes. Adding a field means
    // changing this and the 36 above.
    u32(o, 16);
    u16(o, 1);  // PCM
    u16(o, 1);  // mono
    u32(o, rate);
    u32(o, rate * 2);  // bytes per second
    u16(o, 2);         // block align
    u16(o, 16);        // bits per sample
    o.write("data", 4);
    u32(o, dataBytes);
    // The stream closes when the function returns, so the caller finds a complete file.
    o.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before the mixer opens, as SDL chooses the audio driver at that moment.
        env.set("SDL_AUDIODRIVER", "dummy");
        audio = MixerAudioEngine::open();
        ASSERT_TRUE(audio) << "the dummy audio driver should always open";
        writeToneWav(dir.file("tone.wav"), 1.0);
    }
    // Only one mixer may be open at a time, so a mixer kept past its test would make the next open
    // fail.
    void TearDown() override { audio.reset(); }

    enginetest::ScopedEnv env;
    enginetest::TempDir dir;
    std::shared_ptr<MixerAudioEngine> audio;
};

TEST_F(MixerAudioTest, OnlyOneMixerIsOpenAtATime) {
    enginetest::LogCapture log;
    EXPECT_FALSE(MixerAudioEngine::open());
    EXPECT_TRUE(log.contains("already open"));
    audio.reset();
    // The returned pointer is a temporary, so this second mixer is closed again at the end of the
    // statement.
    EXPECT_TRUE(MixerAudioEngine::open()) << "closing the first frees the device for the next";
}

TEST_F(MixerAudioTest, MusicPausesAndResumesWhereItWas) {
    audio->playBackgroundMusic(dir.file("tone.wav"), true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    // A paused track does not count as playing; the two states are told apart by separate queries.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "resume does not restart a stopped track";
    // The path is the one played before, so a stop must not leave it looking like the current
    // track, for which nothing would need to be done.
    audio->playBackgroundMusic(dir.file("tone.wav"), true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << "the same track plays again after a stop";
}

TEST_F(MixerAudioTest, EffectsPlayOnChannelsAndStopTogether) {
    std::uint32_t a = audio->playEffect(dir.file("tone.wav"));
    std::uint32_t b = audio->playEffect(dir.file("tone.wav"), false, 1.0f, -1.0f, 0.5f);
    // Zero is the id of an effect that did not start, as the test with missing files shows.
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    // Relies on the tone lasting a second: both effects must still be sounding when they are
    // counted.
    EXPECT_EQ(audio->playingEffectCount(), 2);
    EXPECT_EQ(audio->cachedSampleCount(), 1u) << "one decode per file";
    audio->stopAllEffects();
    EXPECT_EQ(audio->playingEffectCount(), 0);
}

TEST_F(MixerAudioTest, MissingFilesAreLoggedOncePerPathAndIgnored) {
    // Captures from here on, after SetUp has opened the mixer, so the line count below covers only
    // the four failing calls.
    enginetest::LogCapture log;
    EXPECT_EQ(audio->playEffect(dir.file("nope.wav")), 0u);
    EXPECT_EQ(audio->playEffect(dir.file("nope.wav")), 0u);
    audio->playBackgroundMusic(dir.file("nope.mp3"), true);
    audio->playBackgroundMusic(dir.file("nope.mp3"), true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->playingEffectCount(), 0);
    // Four calls on two paths leave two lines. This one stops the test on a mismatch, because the
    // next lines index into the list.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("nope.wav"), std::string::npos);
    EXPECT_NE(log.lines[1].find("nope.mp3"), std::string::npos);
}

TEST_F(MixerAudioTest, AMissingTrackStopsTheOneBefore) {
    audio->playBackgroundMusic(dir.file("tone.wav"), true);
    enginetest::LogCapture log;
    audio->playBackgroundMusic(dir.file("gone.mp3"), true);
    // A failed change of track ends in silence, not in the old music playing on.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(MixerAudioTest, EachPitchStepIsResampledOnce) {
    audio->playEffect(dir.file("tone.wav"), false, 1.0f);
    EXPECT_EQ(audio->cachedSampleCount(), 1u) << "pitch 1 plays the decoded sample itself";
    audio->playEffect(dir.file("tone.wav"), false, 1.5f);
    audio->playEffect(dir.file("tone.wav"), false, 1.501f);  // same 0.01 step
    EXPECT_EQ(audio->cachedSampleCount(), 2u);
    audio->playEffect(dir.file("tone.wav"), false, 0.5f);
    EXPECT_EQ(audio->cachedSampleCount(), 3u);
    // Four effects share three samples. The quickest, at pitch 1.501, still lasts about 0.67 s, so
    // none should have ended by now.
    EXPECT_EQ(audio->playingEffectCount(), 4);
}

// A device that cannot be opened (no such card) makes the sound library write several lines of
// its own to standard error; the game says it in one line of its log and nothing else.
TEST(MixerAudioOpen, ADeviceThatCannotOpenGivesOneLogLineAndNoLibraryNoise) {
    enginetest::ScopedEnv env;
    env.set("SDL_AUDIODRIVER", "alsa");
    // Names sound card 97, which a machine is not expected to have. One that does have it is
    // handled by the skip below.
    env.set("AUDIODEV", "hw:97");
    std::vector<std::string> lines;
    // The sink holds a reference to the local list, so the old sink must be back before the list
    // goes out of scope.
    engine::LogSink old = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });

    // Text still buffered belongs to the real standard error, so it is pushed out before the
    // descriptor is switched.
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    ASSERT_NE(capture, nullptr);
    // Redirecting the descriptor itself also catches what a C library writes without going through
    // the engine's log. The copy is what allows switching back.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(capture), STDERR_FILENO);
    std::shared_ptr<MixerAudioEngine> audio = openWithoutDevice();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    engine::setLogSink(old);
    // The redirected descriptor shares its file position with the capture, which now stands after
    // the last write; reading has to start from the beginning.
    std::rewind(capture);
    std::string written;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, capture)) written += buffer;
    std::fclose(capture);

    // Skips only now, when standard error and the log sink are already restored.
    if (audio) GTEST_SKIP() << "this machine opened hw:97";
    EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
    int audioLines = 0;
    // Searching backwards from position 0 can match only at the start, so this adds 1 for each
    // line beginning with "audio:" and ignores other lines.
    for (const std::string& l : lines) audioLines += l.rfind("audio:", 0) == 0;
    EXPECT_EQ(audioLines, 1) << ::testing::PrintToString(lines);
}

#if defined(TARROW_MIXER_LIBRARY)
// Whether the mixer's library file is mapped into this process.
bool mixerLibraryMapped() {
    // Linux lists each mapping of the process on its own line, with the path of the mapped file.
    // If the list cannot be read, the answer is false.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(TARROW_MIXER_LIBRARY) != std::string::npos) return true;
    }
    return false;
}

// The mixer is opened with the sound device, not with the program, and not at all when no device
// opens: that is found out (and logged) before the mixer would be loaded (each test case runs in
// a process of its own).
TEST(MixerAudioOpen, TheMixerLibraryIsLoadedWithTheDeviceAndLetGoOfWithoutOne) {
    EXPECT_FALSE(mixerLibraryMapped()) << "loaded before any device was asked for";
    enginetest::ScopedEnv env;
    env.set("SDL_AUDIODRIVER", "alsa");
    env.set("AUDIODEV", "hw:97");
    std::vector<std::string> lines;
    engine::LogSink old = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    std::shared_ptr<MixerAudioEngine> none = openWithoutDevice();
    engine::setLogSink(old);
    // On a machine where the device did open, the checks for the failing case do not apply.
    if (!none) {
        EXPECT_FALSE(mixerLibraryMapped()) << "kept after no device opened";
        EXPECT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        // Compares the first 32 characters, up to "(AL". The check for an empty list is needed
        // because the expectation above does not stop the test.
        EXPECT_EQ(lines.empty() ? std::string() : lines[0].substr(0, 32), "audio: no audio device opens (AL")
            << "found out before the mixer was loaded";
    }
    // Closes the mixer if one did open after all; otherwise the next open would be refused.
    none.reset();
    env.set("SDL_AUDIODRIVER", "dummy");
    std::shared_ptr<MixerAudioEngine> audio = MixerAudioEngine::open();
    ASSERT_TRUE(audio);
    EXPECT_TRUE(mixerLibraryMapped());
    EXPECT_EQ(audio->playingEffectCount(), 0);
}
#endif

TEST(MixerResampleTest, LinearInterpolationAtThePitchRate) {
    // A mono ramp 0, 1000, 2000, ..., 7000.
    std::vector<std::int16_t> ramp;
    ramp.reserve(8);
    for (int i = 0; i < 8; ++i) ramp.push_back(static_cast<std::int16_t>(i * 1000));
    struct Case {
        double pitch;
        std::vector<std::int16_t> expected;
    };
    // The output ends at the last input frame and never reads beyond it: 8 frames span 7 steps, so
    // pitch 2 gives 7 / 2 = 3 whole steps and 4 frames, pitch 0.5 gives 14 steps and 15 frames,
    // and pitch 3 gives 3 frames.
    const Case cases[] = {
        {2.0, {0, 2000, 4000, 6000}},
        {0.5, {0, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500, 6000, 6500, 7000}},
        {1.0, {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000}},
        {3.0, {0, 3000, 6000}},
    };
    for (const Case& c : cases) {
        // The length is in bytes, not samples: 8 samples of 2 bytes are 16.
        auto out = MixerAudioEngine::resample(reinterpret_cast<const std::uint8_t*>(ramp.data()), ramp.size() * 2,
                                              AUDIO_S16SYS, 1, c.pitch);
        std::vector<std::int16_t> got(out.size() / 2);
        // Copied instead of cast, so the byte buffer's alignment does not matter.
        std::memcpy(got.data(), out.data(), out.size());
        EXPECT_EQ(got, c.expected) << "pitch " << c.pitch;
    }
}

TEST(MixerResampleTest, StereoFramesKeepTheirChannelsApart) {
    // Three frames at half speed become five. The second lies midway between (0, 0) and (0.5,
    // -0.5), giving (0.25, -0.25); blending neighbouring values across channels would not keep the
    // signs apart.
    const float in[] = {0.0f, -0.0f, 0.5f, -0.5f, 1.0f, -1.0f};  // left rises, right falls
    auto out = MixerAudioEngine::resample(reinterpret_cast<const std::uint8_t*>(in), sizeof in, AUDIO_F32SYS, 2, 0.5);
    std::vector<float> got(out.size() / 4);
    std::memcpy(got.data(), out.data(), out.size());
    const std::vector<float> expected = {0.0f, 0.0f, 0.25f, -0.25f, 0.5f, -0.5f, 0.75f, -0.75f, 1.0f, -1.0f};
    // Must hold before the loop, which indexes both lists by the same counter.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], expected[i]) << "sample " << i;
}

TEST(MixerResampleTest, UnsupportedInputGivesNothing) {
    const std::uint8_t bytes[8] = {};
    // Each call has one thing wrong: an 8-bit format, a pitch of 0, which would never move forward
    // through the input, and no input at all.
    EXPECT_TRUE(MixerAudioEngine::resample(bytes, sizeof bytes, AUDIO_U8, 1, 2.0).empty());
    EXPECT_TRUE(MixerAudioEngine::resample(bytes, sizeof bytes, AUDIO_S16SYS, 1, 0.0).empty());
    EXPECT_TRUE(MixerAudioEngine::resample(bytes, 0, AUDIO_S16SYS, 1, 2.0).empty());
}

}  // namespace

/*
 * Checks which audio calls the sound service makes under given settings. A test sets the music and
 * effect flags through GameData, calls SoundEngine, and compares what the recording audio engine
 * noted down. GameData, the current audio engine and the sound service are all reached through
 * static accessors, so the fixture installs its own store and recorder before a test and detaches
 * them after it. Creating the service records calls of its own, so the record is cleared before
 * the calls under test.
 */
#include "data/SoundEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using engine::RecordingAudioEngine;
using Kind = RecordingAudioEngine::CallKind;
using Music = RecordingAudioEngine::MusicState;

// GameData on a settings store in a fresh temporary directory, and a recording audio engine
// installed as the current one. Everything is put back afterwards.
class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs this writable string; dir_ is
        // copied only after the final name is in it.
        std::string tmpl = (fs::temp_directory_path() / "tarrow-sound-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        store_ = std::make_unique<engine::SettingsStore>(dir_ + "/settings.sqlite3");
        // GameData gets a plain pointer while store_ keeps ownership, so the store has to outlive
        // GameData's use of it.
        GameData::setStore(store_.get());
        audio_ = std::make_shared<RecordingAudioEngine>();
        // The fixture keeps its own reference, so a test can still read the record after another
        // engine has been installed.
        engine::AudioEngine::setInstance(audio_);
    }
    void TearDown() override {
        // Order matters here. The service goes first, while the engine and settings it uses are
        // still installed, and the next test's getInstance then creates a new one. GameData is
        // detached before the store behind its pointer is destroyed, and the directory goes last,
        // once the database in it is no longer held.
        SoundEngine::releaseInstance();
        engine::AudioEngine::setInstance(nullptr);
        GameData::releaseInstance();
        GameData::setStore(nullptr);
        store_.reset();
        std::error_code ec;
        // With an error code this overload does not throw, so a directory that cannot be removed
        // does not disturb the test's result.
        fs::remove_all(dir_, ec);
    }

    // The sound service with the given settings, and an empty record of audio calls.
    SoundEngine* sound(bool musicOn, bool effectOn) {
        // The flags are set before the first getInstance, and the record is cleared after it,
        // because creation records a stop of the music and of all effects.
        setFlags(musicOn, effectOn);
        SoundEngine* s = SoundEngine::getInstance();
        audio_->clearCalls();
        return s;
    }
    static void setFlags(bool musicOn, bool effectOn) {
        GameData::getInstance()->setMusicOn(musicOn);
        GameData::getInstance()->setEffectOn(effectOn);
    }
    // Reduces the record to the kinds in call order, so that one comparison checks which calls
    // were made, how many and in what order. Paths and flags are left out; tests that need them
    // read calls() directly.
    std::vector<Kind> kinds() const {
        std::vector<Kind> k;
        for (const auto& c : audio_->calls()) k.push_back(c.kind);
        return k;
    }

    std::shared_ptr<RecordingAudioEngine> audio_;

private:
    std::string dir_;
    std::unique_ptr<engine::SettingsStore> store_;
};

// Music and a looping effect are started straight on the recorder, so that creation has something
// to stop. The second getInstance must return the same object and record nothing.
TEST_F(SoundEngineTest, CreationStopsTheMusicAndAllEffectsOnce) {
    audio_->playBackgroundMusic("sound/other.mp3", true);
    audio_->playEffect("sound/loop.mp3", true);
    audio_->clearCalls();
    SoundEngine* s = SoundEngine::getInstance();
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::StopMusic, Kind::StopAllEffects}));
    EXPECT_EQ(audio_->musicState(), Music::Stopped);
    EXPECT_EQ(audio_->loopingEffectCount(), 0u);
    audio_->clearCalls();
    EXPECT_EQ(SoundEngine::getInstance(), s);
    EXPECT_TRUE(audio_->calls().empty());
}

// The steps share one service and depend on their order, since each starts from the music state
// the previous one left. For example, step four turns the setting off while the track plays, and
// playBGM neither stops nor restarts it.
TEST_F(SoundEngineTest, BackgroundMusicFollowsTheMusicSettingAndIsNotRestarted) {
    // One step of a session: the music setting at the call, what is called, and what the
    // audio engine must have been asked for by that call.
    const struct {
        const char* what;
        bool musicOn;
        std::function<void(SoundEngine&)> call;
        // The exact list of calls for the step; empty means the audio engine must not be called at
        // all.
        std::vector<Kind> recorded;
        Music after;
    } steps[] = {
        {"music off: nothing starts", false, [](SoundEngine& s) { s.playBGM(true); }, {}, Music::Stopped},
        {"music on: the track starts",
         true,
         [](SoundEngine& s) { s.playBGM(true); },
         {Kind::PlayMusic},
         Music::Playing},
        {"already playing: not restarted", true, [](SoundEngine& s) { s.playBGM(true); }, {}, Music::Playing},
        {"music turned off while playing: still not restarted",
         false,
         [](SoundEngine& s) { s.playBGM(true); },
         {},
         Music::Playing},
        {"stop", false, [](SoundEngine& s) { s.stopBGM(); }, {Kind::StopMusic}, Music::Stopped},
        {"stop while stopped", true, [](SoundEngine& s) { s.stopBGM(); }, {Kind::StopMusic}, Music::Stopped},
        {"music on again: starts once more",
         true,
         [](SoundEngine& s) { s.playBGM(true); },
         {Kind::PlayMusic},
         Music::Playing},
    };
    SoundEngine* s = sound(true, true);
    for (const auto& st : steps) {
        SCOPED_TRACE(st.what);
        GameData::getInstance()->setMusicOn(st.musicOn);
        // Cleared after the setting is changed, so the comparison covers the step's own call
        // alone.
        audio_->clearCalls();
        st.call(*s);
        EXPECT_EQ(kinds(), st.recorded);
        EXPECT_EQ(audio_->musicState(), st.after);
    }
    // The last step started the track again, so path and loop flag come from that start.
    EXPECT_EQ(audio_->musicPath(), "sound/bg.mp3");
    EXPECT_TRUE(audio_->musicLoops());
}

TEST_F(SoundEngineTest, BackgroundMusicTakesTheGivenLoopFlag) {
    for (bool loop : {false, true}) {
        SoundEngine* s = sound(true, false);
        // Both rounds use the same service, and a playing track is not restarted. Without this
        // stop the second round would record no PlayMusic; the clear below then drops the
        // StopMusic.
        s->stopBGM();
        audio_->clearCalls();
        s->playBGM(loop);
        ASSERT_EQ(audio_->calls().size(), 1u);
        EXPECT_EQ(audio_->calls()[0].path, "sound/bg.mp3");
        EXPECT_EQ(audio_->calls()[0].loop, loop);
    }
}

// Twelve requests run under both music settings, so effects are shown not to depend on the music
// flag. Each must give exactly one call with the plain values: no loop, pitch 1, centred, full
// gain.
TEST_F(SoundEngineTest, EffectsPlayTheirFilesOnceWhenEffectsAreOn) {
    const struct {
        const char* path;  // the file the audio engine must be asked for
        std::function<void(SoundEngine&)> call;
    } effects[] = {
        {"sound/effect_button.wav", [](SoundEngine& s) { s.playButtonEffect(); }},
        {"sound/effect_button.wav", [](SoundEngine& s) { s.playGameEffect(SoundEngine::kEffectButton); }},
        {"sound/effect_dice.mp3", [](SoundEngine& s) { s.playGameEffect(SoundEngine::kEffectDice); }},
        {"sound/effect_six.mp3", [](SoundEngine& s) { s.playGameEffect(SoundEngine::kEffectSix); }},
        {"sound/effect_launch.mp3", [](SoundEngine& s) { s.playGameEffect(SoundEngine::kEffectLaunch); }},
        {"sound/effect_move.mp3", [](SoundEngine& s) { s.playGameEffect(SoundEngine::kEffectMove); }},
        {"sound/effect_jump.mp3", [](SoundEngine& s) { s.playGameEffect(SoundEngine::kEffectJump); }},
        {"sound/effect_hit.mp3", [](SoundEngine& s) { s.playGameEffect(SoundEngine::kEffectHit); }},
        {"sound/effect_arrive.mp3", [](SoundEngine& s) { s.playGameEffect(SoundEngine::kEffectArrive); }},
        {"sound/effect_win.mp3", [](SoundEngine& s) { s.playGameEffect(SoundEngine::kEffectWin); }},
        {"sound/effect_alert.mp3", [](SoundEngine& s) { s.playGameEffect(SoundEngine::kEffectAlert); }},
        {"sound/any_file.ogg", [](SoundEngine& s) { s.playGameEffect("sound/any_file.ogg"); }},
    };
    for (bool musicOn : {true, false}) {
        SoundEngine* s = sound(musicOn, true);
        for (const auto& e : effects) {
            SCOPED_TRACE(std::string(e.path) + (musicOn ? " (music on)" : " (music off)"));
            audio_->clearCalls();
            e.call(*s);
            // Guards the index below: on an empty record the test ends here instead of reading
            // past the end.
            ASSERT_EQ(audio_->calls().size(), 1u);
            const auto& c = audio_->calls()[0];
            EXPECT_EQ(c.kind, Kind::PlayEffect);
            EXPECT_EQ(c.path, e.path);
            EXPECT_FALSE(c.loop);
            EXPECT_EQ(c.pitch, 1.0f);
            EXPECT_EQ(c.pan, 0.0f);
            EXPECT_EQ(c.gain, 1.0f);
        }
    }
    EXPECT_EQ(std::string(SoundEngine::kBackgroundMusic), "sound/bg.mp3");
}

// The effect requests leave no trace in the record, so PlayMusic is its only entry.
TEST_F(SoundEngineTest, EffectsOffPlaysNoEffectWhileMusicStillPlays) {
    SoundEngine* s = sound(true, false);
    s->playButtonEffect();
    s->playGameEffect(SoundEngine::kEffectDice);
    s->playGameEffect(SoundEngine::kEffectWin);
    s->playBGM(true);
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::PlayMusic}));
    EXPECT_EQ(audio_->musicState(), Music::Playing);
}

TEST_F(SoundEngineTest, SettingsAreReadAtEveryCall) {
    SoundEngine* s = sound(false, false);
    const struct {
        bool effectOn;
        // A running total, as the record is not cleared between steps: the count goes 0, 1, 2,
        // stays at 2 while effects are off, then reaches 3.
        std::size_t effectsSoFar;
    } steps[] = {{false, 0}, {true, 1}, {true, 2}, {false, 2}, {true, 3}};
    for (const auto& st : steps) {
        GameData::getInstance()->setEffectOn(st.effectOn);
        s->playButtonEffect();
        EXPECT_EQ(audio_->effectPaths().size(), st.effectsSoFar);
    }
    // Music is still off from the start of the test although effects are now on, so nothing starts
    // until the flag changes.
    s->playBGM(true);
    EXPECT_EQ(audio_->musicState(), Music::Stopped);
    GameData::getInstance()->setMusicOn(true);
    s->playBGM(true);
    EXPECT_EQ(audio_->musicState(), Music::Playing);
}

TEST_F(SoundEngineTest, EffectWithoutAFileIsLoggedAndNotPlayed) {
    SoundEngine* s = sound(true, true);
    std::vector<std::string> lines;
    // The sink writes to a local vector, so the previous sink is put back before the first check
    // that could leave the test early.
    engine::LogSink previous = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    s->playGameEffect(nullptr);
    s->playGameEffect("");
    engine::setLogSink(previous);
    EXPECT_TRUE(audio_->calls().empty());
    // A null path and an empty one each log one line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "sound effect requested without a file; nothing played");
}

// The service is created while the first recorder is installed, yet its later calls must reach the
// second, so it may not hold on to the engine it started with.
TEST_F(SoundEngineTest, CallsGoToTheAudioEngineInstalledAtTheTime) {
    SoundEngine* s = sound(true, true);
    auto second = std::make_shared<RecordingAudioEngine>();
    engine::AudioEngine::setInstance(second);
    s->playButtonEffect();
    s->playBGM(true);
    EXPECT_TRUE(audio_->calls().empty());
    EXPECT_EQ(second->effectPaths(), std::vector<std::string>{"sound/effect_button.wav"});
    EXPECT_EQ(second->musicState(), Music::Playing);
}

}  // namespace

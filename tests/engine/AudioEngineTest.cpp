/*
 * Drives a RecordingAudioEngine mostly through the AudioEngine interface and then asks the
 * recorder what it noted. Two views are compared throughout: the list of calls, which grows as
 * requests arrive, and the state those requests leave behind, such as the track's play state,
 * volumes and effect ids. The later tests pull the two apart by clearing the list, by switching
 * the keeping of calls off, and by resetting. The last test goes through the shared instance,
 * which hands requests to whichever engine was installed last.
 */
#include "engine/AudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::AudioEngine;
using engine::RecordingAudioEngine;
using Kind = RecordingAudioEngine::CallKind;
using Music = RecordingAudioEngine::MusicState;

namespace {

// One request made through the interface and the music state expected right after it.
struct Step {
    // Shown by SCOPED_TRACE when a check fails, since a line number inside the loop would not tell
    // which row was running.
    const char* what;
    std::function<void(AudioEngine&)> call;
    Kind recorded;
    Music after;
};

// The rows form one continuous sequence: each starts in the state the row before it left, so
// moving or removing one changes what the later rows should expect. Pause acts only on a playing
// track and resume only on a paused one; in other states the request is still recorded but the
// state stays put.
TEST(RecordingAudioEngineTest, MusicRequestsAreRecordedAndMoveTheTrackState) {
    const Step steps[] = {
        {"pause while stopped", [](AudioEngine& a) { a.pauseBackgroundMusic(); }, Kind::PauseMusic, Music::Stopped},
        {"resume while stopped", [](AudioEngine& a) { a.resumeBackgroundMusic(); }, Kind::ResumeMusic, Music::Stopped},
        {"play", [](AudioEngine& a) { a.playBackgroundMusic("sound/bg.mp3", true); }, Kind::PlayMusic, Music::Playing},
        {"resume while playing", [](AudioEngine& a) { a.resumeBackgroundMusic(); }, Kind::ResumeMusic, Music::Playing},
        {"pause", [](AudioEngine& a) { a.pauseBackgroundMusic(); }, Kind::PauseMusic, Music::Paused},
        {"pause again", [](AudioEngine& a) { a.pauseBackgroundMusic(); }, Kind::PauseMusic, Music::Paused},
        {"resume", [](AudioEngine& a) { a.resumeBackgroundMusic(); }, Kind::ResumeMusic, Music::Playing},
        {"stop", [](AudioEngine& a) { a.stopBackgroundMusic(); }, Kind::StopMusic, Music::Stopped},
        {"play after stop", [](AudioEngine& a) { a.playBackgroundMusic("sound/other.mp3", false); }, Kind::PlayMusic,
         Music::Playing},
        {"pause", [](AudioEngine& a) { a.pauseBackgroundMusic(); }, Kind::PauseMusic, Music::Paused},
        {"stop while paused", [](AudioEngine& a) { a.stopBackgroundMusic(); }, Kind::StopMusic, Music::Stopped},
        {"resume after stop", [](AudioEngine& a) { a.resumeBackgroundMusic(); }, Kind::ResumeMusic, Music::Stopped},
    };
    // Both names refer to one object: requests go through the interface, while the recorder's own
    // queries are reachable only through the concrete type.
    RecordingAudioEngine rec;
    AudioEngine& audio = rec;
    std::size_t n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.call(audio);
        ++n;
        // Exactly one entry per request, including those that change no state. It is an ASSERT
        // because back() on an empty list would be undefined.
        ASSERT_EQ(rec.calls().size(), n);
        EXPECT_EQ(rec.calls().back().kind, s.recorded);
        EXPECT_EQ(rec.musicState(), s.after);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), s.after == Music::Playing);
    }
    // The last play named other.mp3 without looping. The pause, stop and resume after it leave the
    // path and the loop flag alone, so a stopped track still reports them.
    EXPECT_EQ(rec.musicPath(), "sound/other.mp3");
    EXPECT_FALSE(rec.musicLoops());
    // Index 2 is the third row, the first play. Its entry keeps its own path and loop flag
    // although a later play used different ones.
    EXPECT_EQ(rec.calls()[2].path, "sound/bg.mp3");
    EXPECT_TRUE(rec.calls()[2].loop);
}

TEST(RecordingAudioEngineTest, EffectsKeepTheirParametersAndGetDistinctIds) {
    RecordingAudioEngine rec;
    AudioEngine& audio = rec;
    // Through the interface, defaults are no loop, pitch 1, pan 0, gain 1.
    std::uint32_t a = audio.playEffect("sound/effect_button.wav");
    // Every value differs from its default and from the other numbers, so a dropped or swapped
    // argument shows up below.
    std::uint32_t b = audio.playEffect("sound/effect_dice.mp3", true, 1.5f, -0.5f, 0.25f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);

    struct Expect {
        std::string path;
        bool loop;
        float pitch, pan, gain;
        std::uint32_t id;
    };
    const Expect expected[] = {
        {"sound/effect_button.wav", false, 1.0f, 0.0f, 1.0f, a},
        {"sound/effect_dice.mp3", true, 1.5f, -0.5f, 0.25f, b},
    };
    // Stops here on a wrong count, because the loop indexes calls() by the length of the expected
    // table.
    ASSERT_EQ(rec.calls().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto& c = rec.calls()[i];
        EXPECT_EQ(c.kind, Kind::PlayEffect);
        EXPECT_EQ(c.path, expected[i].path);
        EXPECT_EQ(c.loop, expected[i].loop);
        EXPECT_FLOAT_EQ(c.pitch, expected[i].pitch);
        EXPECT_FLOAT_EQ(c.pan, expected[i].pan);
        EXPECT_FLOAT_EQ(c.gain, expected[i].gain);
        EXPECT_EQ(c.effectId, expected[i].id);
    }
    EXPECT_EQ(rec.effectPaths(), (std::vector<std::string>{"sound/effect_button.wav", "sound/effect_dice.mp3"}));
    // Only the second effect was started with looping on, so the first one does not count.
    EXPECT_EQ(rec.loopingEffectCount(), 1u);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << "effects do not touch the track";
}

TEST(RecordingAudioEngineTest, PausingForTheBackgroundAndStoppingEffects) {
    RecordingAudioEngine rec;
    AudioEngine& audio = rec;
    audio.playBackgroundMusic("sound/bg.mp3", true);
    // Looping, so that the looping count has something to lose when all effects are stopped
    // further down.
    audio.playEffect("sound/effect_move.mp3", true);
    // Going to the background and back, the way the application object does it.
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
    // Effects carry one pause flag of their own, apart from the track's state, which is why both
    // are checked after each change.
    EXPECT_TRUE(rec.effectsPaused());
    EXPECT_EQ(rec.musicState(), Music::Paused);
    audio.resumeBackgroundMusic();
    audio.resumeAllEffects();
    EXPECT_FALSE(rec.effectsPaused());
    EXPECT_EQ(rec.musicState(), Music::Playing);
    EXPECT_EQ(rec.musicPath(), "sound/bg.mp3") << "resumed, not restarted";

    audio.stopAllEffects();
    EXPECT_EQ(rec.loopingEffectCount(), 0u);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "stopping effects leaves the track";

    // Reduced to their kinds, the calls can be compared in one go for order and number. The list
    // holds the seven requests only: asking whether music is playing, just above, adds no entry.
    std::vector<Kind> kinds;
    for (const auto& c : rec.calls()) kinds.push_back(c.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::PlayMusic, Kind::PlayEffect, Kind::PauseMusic, Kind::PauseAllEffects,
                                        Kind::ResumeMusic, Kind::ResumeAllEffects, Kind::StopAllEffects}));
}

TEST(RecordingAudioEngineTest, VolumesAreClampedAndRecorded) {
    struct Case {
        float set, stored;
    };
    // Both bounds are tried exactly and from outside: 1.7 is stored as 1 and -0.2 as 0, while
    // values within 0 to 1 pass unchanged.
    const Case cases[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.7f, 1.0f}, {-0.2f, 0.0f}};
    RecordingAudioEngine rec;
    AudioEngine& audio = rec;
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        audio.setBackgroundMusicVolume(c.set);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.stored);
        EXPECT_EQ(rec.calls().back().kind, Kind::SetMusicVolume);
        // The entry holds the volume after clamping, not the number that was asked for.
        EXPECT_FLOAT_EQ(rec.calls().back().volume, c.stored);
        // The mirrored value leaves the range on the opposite side: 1.7 gives -0.7, stored as 0,
        // and -0.2 gives 1.2, stored as 1. Apart from the 0.5 row, the two volumes also differ, so
        // mixing them up would fail.
        audio.setEffectsVolume(1.0f - c.set);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), std::clamp(1.0f - c.set, 0.0f, 1.0f));
        EXPECT_EQ(rec.calls().back().kind, Kind::SetEffectsVolume);
    }
}

TEST(RecordingAudioEngineTest, ClearingKeepsStateWhileResetStartsOver) {
    RecordingAudioEngine rec;
    rec.playBackgroundMusic("sound/bg.mp3", true);
    rec.pauseAllEffects();
    rec.setEffectsVolume(0.3f);
    // Empties the list of calls and nothing else: the track goes on playing and the effects stay
    // paused.
    rec.clearCalls();
    EXPECT_TRUE(rec.calls().empty());
    EXPECT_TRUE(rec.isBackgroundMusicPlaying());
    EXPECT_TRUE(rec.effectsPaused());

    // Goes further than clearing: the track stops and loses its path, the pause flag drops, and
    // the effects volume returns from 0.3 to 1.
    rec.reset();
    EXPECT_TRUE(rec.calls().empty());
    EXPECT_EQ(rec.musicState(), Music::Stopped);
    EXPECT_FALSE(rec.effectsPaused());
    EXPECT_FLOAT_EQ(rec.getEffectsVolume(), 1.0f);
    EXPECT_TRUE(rec.musicPath().empty());
}

// Without keeping calls the recorder adds nothing to calls() but its state and the effect ids
// move on as with them; keeping again records from there on.
TEST(RecordingAudioEngineTest, WithoutKeepingCallsTheStateStillMoves) {
    RecordingAudioEngine rec;
    EXPECT_TRUE(rec.keepsCalls());
    // Ids count up from 1 on a new recorder, which lets this test compare exact numbers.
    EXPECT_EQ(rec.playEffect("sound/a.wav"), 1u);
    rec.setKeepingCalls(false);
    EXPECT_FALSE(rec.keepsCalls());
    rec.playBackgroundMusic("sound/bg.mp3", true);
    EXPECT_EQ(rec.playEffect("sound/a_rather_long_effect_name.wav", true), 2u);
    EXPECT_EQ(rec.playEffect("sound/b.wav"), 3u);
    rec.pauseAllEffects();
    rec.setEffectsVolume(0.25f);
    // Only the effect played before keeping was switched off is in the list; the five requests
    // since then left no entry.
    ASSERT_EQ(rec.calls().size(), 1u);
    EXPECT_EQ(rec.musicState(), Music::Playing);
    EXPECT_EQ(rec.musicPath(), "sound/bg.mp3");
    // The looping effect has no entry in the list, so this count has to come from state tracked
    // apart from it.
    EXPECT_EQ(rec.loopingEffectCount(), 1u);
    EXPECT_TRUE(rec.effectsPaused());
    EXPECT_FLOAT_EQ(rec.getEffectsVolume(), 0.25f);

    rec.setKeepingCalls(true);
    // Ids 2 and 3 went to the effects played while nothing was kept, so the next is 4 and not 2.
    EXPECT_EQ(rec.playEffect("sound/c.wav"), 4u);
    ASSERT_EQ(rec.calls().size(), 2u);
    EXPECT_EQ(rec.calls().back().path, "sound/c.wav");
    EXPECT_FALSE(rec.calls().back().loop);
    // The paths follow the kept calls, so the two effects played in between are missing.
    EXPECT_EQ(rec.effectPaths(), (std::vector<std::string>{"sound/a.wav", "sound/c.wav"}));

    rec.setKeepingCalls(false);
    rec.reset();
    EXPECT_TRUE(rec.keepsCalls()) << "a reset returns to keeping them";
}

TEST(AudioEngineInstanceTest, InstalledEngineReceivesTheCallsAndNullRestoresARecorder) {
    // The test holds its own reference, so the engine can still be questioned after it has been
    // replaced.
    auto mine = std::make_shared<RecordingAudioEngine>();
    AudioEngine::setInstance(mine);
    AudioEngine::getInstance().playEffect("sound/effect_win.mp3");
    EXPECT_EQ(mine->effectPaths(), std::vector<std::string>{"sound/effect_win.mp3"});

    AudioEngine::setInstance(nullptr);
    AudioEngine& fresh = AudioEngine::getInstance();
    // The old engine is still alive through the test's reference, so equal addresses could not
    // come from reused memory.
    EXPECT_NE(&fresh, mine.get());
    // The pointer form of the cast gives null for another type, which the ASSERT catches before
    // the recorder is used.
    auto* recorder = dynamic_cast<RecordingAudioEngine*>(&fresh);
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(recorder->calls().empty());
    fresh.playEffect("sound/effect_hit.mp3");
    EXPECT_EQ(mine->calls().size(), 1u) << "the replaced engine hears nothing more";
}

}  // namespace

/*
 * Holds the engine in current use and implements the default one, which plays nothing. The default
 * notes each call through record() and tracks the music state, volumes and looping effects, so the
 * getters answer as the calls imply.
 */
#include "engine/AudioEngine.h"

#include <algorithm>
#include <utility>

#include "engine/Singletons.h"

namespace engine {

namespace {

// Never holds null: it starts with a recorder, and setInstance() turns null into a new one.
std::shared_ptr<AudioEngine>& currentEngine() {
    static std::shared_ptr<AudioEngine> current = std::make_shared<RecordingAudioEngine>();
    return current;
}

float clampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// The reference does not keep the engine alive; setInstance() may destroy the object behind it.
AudioEngine& AudioEngine::getInstance() { return *currentEngine(); }

void AudioEngine::setInstance(std::shared_ptr<AudioEngine> engine) {
    // An engine set from outside (a device, a test's recorder) goes back to the default on a reset.
    if (engine) listSingleton([] { setInstance(nullptr); });
    currentEngine() = engine ? std::move(engine) : std::make_shared<RecordingAudioEngine>();
}

RecordingAudioEngine::Call& RecordingAudioEngine::record(CallKind kind) {
    // With recording off, callers still get a Call to fill in, but it is the same object every
    // time and the next call overwrites it.
    if (!keepingCalls_) {
        // A fresh record that keeps the storage of the last one's path.
        static const Call kFresh;
        // Every field is put back one by one; a field added to Call needs its line here, or it
        // carries over the previous call's value.
        unkept_.kind = kind;
        unkept_.path.clear();
        unkept_.loop = kFresh.loop;
        unkept_.pitch = kFresh.pitch;
        unkept_.pan = kFresh.pan;
        unkept_.gain = kFresh.gain;
        unkept_.volume = kFresh.volume;
        unkept_.effectId = kFresh.effectId;
        return unkept_;
    }
    calls_.emplace_back();
    calls_.back().kind = kind;
    return calls_.back();
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    Call& c = record(CallKind::PlayMusic);
    c.path = path;
    c.loop = loop;
    musicPath_ = path;
    musicLoop_ = loop;
    musicState_ = MusicState::Playing;
}

void RecordingAudioEngine::stopBackgroundMusic() {
    record(CallKind::StopMusic);
    musicState_ = MusicState::Stopped;
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    record(CallKind::PauseMusic);
    // Stopped music stays stopped, so a later resume does not start it.
    if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    record(CallKind::ResumeMusic);
    if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
}

bool RecordingAudioEngine::isBackgroundMusicPlaying() const { return musicState_ == MusicState::Playing; }

std::uint32_t RecordingAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    Call& c = record(CallKind::PlayEffect);
    c.path = path;
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    // The number advances even when calls are not kept, so each effect still gets its own id.
    c.effectId = nextEffectId_++;
    // Only looping effects are counted, as they last until stopAllEffects().
    if (loop) ++loopingEffects_;
    return c.effectId;
}

void RecordingAudioEngine::stopAllEffects() {
    record(CallKind::StopAllEffects);
    loopingEffects_ = 0;
}

void RecordingAudioEngine::pauseAllEffects() {
    record(CallKind::PauseAllEffects);
    effectsPaused_ = true;
}

void RecordingAudioEngine::resumeAllEffects() {
    record(CallKind::ResumeAllEffects);
    effectsPaused_ = false;
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    // Clamped before it is recorded: a request for 1.5 is stored and noted as 1.
    musicVolume_ = clampVolume(volume);
    record(CallKind::SetMusicVolume).volume = musicVolume_;
}

float RecordingAudioEngine::getBackgroundMusicVolume() const { return musicVolume_; }

void RecordingAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    record(CallKind::SetEffectsVolume).volume = effectsVolume_;
}

float RecordingAudioEngine::getEffectsVolume() const { return effectsVolume_; }

// Assigning a new object also restarts the effect ids, so ids given out earlier can come up again.
void RecordingAudioEngine::reset() { *this = RecordingAudioEngine(); }

// Reads the kept calls only, so effects played while recording was off are missing.
std::vector<std::string> RecordingAudioEngine::effectPaths() const {
    std::vector<std::string> paths;
    for (const Call& c : calls_)
        if (c.kind == CallKind::PlayEffect) paths.push_back(c.path);
    return paths;
}

}  // namespace engine

// The audio interface: one background track plus fire-and-forget effects.
//
// The game plays sound only through the current implementation (getInstance). The desktop
// backend installs the mixer-based one; headless runs keep the default RecordingAudioEngine,
// which plays nothing and remembers every request so tests can check what would have sounded.
//
// Threading: main thread only. The current implementation is shared: setInstance swaps it, and
// whoever still holds the previous one may keep using it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // The current implementation; a RecordingAudioEngine until another is installed.
    static AudioEngine& getInstance();
    // Installs `engine` as the current implementation; null installs a fresh RecordingAudioEngine.
    static void setInstance(std::shared_ptr<AudioEngine> engine);

    // Starts `path` as the background track, replacing any track that plays. The defaults of
    // the effect parameters below belong to this interface; call through AudioEngine&.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    // Stops the track; its data may stay loaded for the next play.
    virtual void stopBackgroundMusic() = 0;
    // Pauses a playing track where it is.
    virtual void pauseBackgroundMusic() = 0;
    // Continues a paused track from where it was paused.
    virtual void resumeBackgroundMusic() = 0;
    // True while a track plays (not when paused or stopped).
    virtual bool isBackgroundMusicPlaying() const = 0;

    // Plays `path` once (or looping); pitch 1 is unchanged, pan -1 left to 1 right, gain 0 to 1.
    // Returns an id for the effect, 0 when it could not be started.
    virtual std::uint32_t playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                     float gain = 1.0f) = 0;
    // Stops every effect that plays.
    virtual void stopAllEffects() = 0;
    // Pauses every effect (the app goes to the background).
    virtual void pauseAllEffects() = 0;
    // Resumes the effects paused by pauseAllEffects.
    virtual void resumeAllEffects() = 0;

    // Volume of the background track, 0 to 1 (values outside are clamped).
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    // Volume of every effect, 0 to 1 (values outside are clamped).
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
};

// Plays nothing; records every request in order and keeps the state a real engine would have.
// A track never ends by itself here, looping or not.
class RecordingAudioEngine : public AudioEngine {
public:
    enum class MusicState { Stopped, Playing, Paused };

    // Which request a record stands for.
    enum class CallKind {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        PlayEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        SetMusicVolume,
        SetEffectsVolume,
    };

    // One request; fields that do not apply to its kind keep their defaults.
    struct Call {
        CallKind kind = CallKind::PlayMusic;
        std::string path;            // PlayMusic, PlayEffect
        bool loop = false;           // PlayMusic, PlayEffect
        float pitch = 1.0f;          // PlayEffect
        float pan = 0.0f;            // PlayEffect
        float gain = 1.0f;           // PlayEffect
        float volume = 0.0f;         // SetMusicVolume, SetEffectsVolume (as clamped)
        std::uint32_t effectId = 0;  // PlayEffect: the id handed back
    };

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    std::uint32_t playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                             float gain = 1.0f) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override;

    // Every request since construction or the last clearCalls(), oldest first.
    const std::vector<Call>& calls() const { return calls_; }
    // Forgets the recorded requests; the state below stays.
    void clearCalls() { calls_.clear(); }
    // Whether requests are kept in calls() (the default). Without, every request still moves the
    // state below and effects still get their ids, but nothing is added to calls(): for long
    // runs nobody listens to.
    void setKeepingCalls(bool keep) { keepingCalls_ = keep; }
    bool keepsCalls() const { return keepingCalls_; }
    // Forgets the requests and returns to the initial state (stopped, full volume, nothing paused).
    void reset();

    MusicState musicState() const { return musicState_; }
    // Path and loop flag of the last track started (kept after it stops).
    const std::string& musicPath() const { return musicPath_; }
    bool musicLoops() const { return musicLoop_; }
    // True between pauseAllEffects and resumeAllEffects.
    bool effectsPaused() const { return effectsPaused_; }
    // Looping effects started since the last stopAllEffects: they would still be sounding.
    std::size_t loopingEffectCount() const { return loopingEffects_; }
    // Paths of the effects played, in order (a shortcut over calls()).
    std::vector<std::string> effectPaths() const;

private:
    // Appends a record of `kind` and returns it for the caller to fill in.
    Call& record(CallKind kind);

    std::vector<Call> calls_;
    bool keepingCalls_ = true;
    Call unkept_;  // filled in and dropped while calls are not kept
    MusicState musicState_ = MusicState::Stopped;
    std::string musicPath_;
    bool musicLoop_ = false;
    bool effectsPaused_ = false;
    std::size_t loopingEffects_ = 0;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::uint32_t nextEffectId_ = 1;
};

}  // namespace engine

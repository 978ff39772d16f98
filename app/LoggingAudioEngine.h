// LoggingAudioEngine: an audio engine that writes every sound the game asks for to the engine
// log and passes the request on to the engine that really plays (or records) it.
//
// Lines: "sound <path>" for each effect started, "music <path>" when the background track is
// started, and "music stop", "music pause", "music resume" for the track's other changes.
// Volumes and effect pauses pass through without a line.
//
// The inner engine can be replaced while the game runs (the sound device opened once the first
// frame is on the screen): the new one takes over the volumes and the background track where
// the old one had them (a track that was playing or paused is started again, paused as it was).
//
// Lifetime: holds the inner engine; installed with AudioEngine::setInstance for the whole run.
// Main thread only.
#pragma once

#include <memory>

#include "engine/AudioEngine.h"

class LoggingAudioEngine : public engine::AudioEngine {
public:
    explicit LoggingAudioEngine(std::shared_ptr<engine::AudioEngine> inner);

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

    engine::AudioEngine& inner() const { return *inner_; }
    // Hands the sound over to `device` (null: nothing changes).
    void replaceInner(std::shared_ptr<engine::AudioEngine> device);

private:
    std::shared_ptr<engine::AudioEngine> inner_;
};

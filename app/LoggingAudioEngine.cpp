/*
 * Writes music commands and effect starts to the log and passes every call on to an inner engine.
 * The constructor and replaceInner both keep inner_ non-null, so the forwarding methods use it
 * unchecked.
 */
#include "app/LoggingAudioEngine.h"

#include "engine/Log.h"

// Without an engine a recording one stands in, and replaceInner can later read from it which music
// should be playing.
LoggingAudioEngine::LoggingAudioEngine(std::shared_ptr<engine::AudioEngine> inner) : inner_(std::move(inner)) {
    if (!inner_) inner_ = std::make_shared<engine::RecordingAudioEngine>();
}

void LoggingAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    engine::logLine("music " + path);
    inner_->playBackgroundMusic(path, loop);
}

void LoggingAudioEngine::stopBackgroundMusic() {
    engine::logLine("music stop");
    inner_->stopBackgroundMusic();
}

void LoggingAudioEngine::pauseBackgroundMusic() {
    engine::logLine("music pause");
    inner_->pauseBackgroundMusic();
}

void LoggingAudioEngine::resumeBackgroundMusic() {
    engine::logLine("music resume");
    inner_->resumeBackgroundMusic();
}

bool LoggingAudioEngine::isBackgroundMusicPlaying() const { return inner_->isBackgroundMusicPlaying(); }

std::uint32_t LoggingAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    engine::logLine("sound " + path);
    return inner_->playEffect(path, loop, pitch, pan, gain);
}

void LoggingAudioEngine::stopAllEffects() { inner_->stopAllEffects(); }
void LoggingAudioEngine::pauseAllEffects() { inner_->pauseAllEffects(); }
void LoggingAudioEngine::resumeAllEffects() { inner_->resumeAllEffects(); }
void LoggingAudioEngine::setBackgroundMusicVolume(float volume) { inner_->setBackgroundMusicVolume(volume); }
float LoggingAudioEngine::getBackgroundMusicVolume() const { return inner_->getBackgroundMusicVolume(); }
void LoggingAudioEngine::setEffectsVolume(float volume) { inner_->setEffectsVolume(volume); }
float LoggingAudioEngine::getEffectsVolume() const { return inner_->getEffectsVolume(); }

// Carries the volumes over before any music starts, so the track begins at the right level. Null
// or the engine already in use changes nothing.
void LoggingAudioEngine::replaceInner(std::shared_ptr<engine::AudioEngine> device) {
    if (!device || device == inner_) return;
    device->setBackgroundMusicVolume(inner_->getBackgroundMusicVolume());
    device->setEffectsVolume(inner_->getEffectsVolume());
    // Music is carried over only from a recording engine. The calls go straight to the device, so
    // the log gets no second music line.
    if (auto* recorded = dynamic_cast<engine::RecordingAudioEngine*>(inner_.get())) {
        using State = engine::RecordingAudioEngine::MusicState;
        if (recorded->musicState() != State::Stopped && !recorded->musicPath().empty()) {
            device->playBackgroundMusic(recorded->musicPath(), recorded->musicLoops());
            // A paused track is started and paused at once, so a later resume has something to
            // continue.
            if (recorded->musicState() == State::Paused) device->pauseBackgroundMusic();
        }
    }
    // Must come last, because `recorded` points into the old engine.
    inner_ = std::move(device);
}

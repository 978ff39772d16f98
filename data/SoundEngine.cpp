#include "data/SoundEngine.h"

#include "data/GameData.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/Singletons.h"

namespace {
engine::RefPtr<SoundEngine> gInstance;
}  // namespace

SoundEngine* SoundEngine::getInstance() {
    if (!gInstance) {
        gInstance = engine::makeRef<SoundEngine>();
        engine::listSingleton(&SoundEngine::releaseInstance);
    }
    return gInstance.get();
}

void SoundEngine::releaseInstance() { gInstance.reset(); }

SoundEngine::SoundEngine() {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.stopBackgroundMusic();
    audio.stopAllEffects();
}

void SoundEngine::playBGM(bool loop) {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    if (audio.isBackgroundMusicPlaying()) return;
    if (GameData::getInstance()->getMusicOn()) audio.playBackgroundMusic(kBackgroundMusic, loop);
}

void SoundEngine::stopBGM() { engine::AudioEngine::getInstance().stopBackgroundMusic(); }

void SoundEngine::playButtonEffect() { playEffectIfOn(kEffectButton); }

void SoundEngine::playGameEffect(const char* path) {
    if (!path || !*path) {
        engine::logLine("sound effect requested without a file; nothing played");
        return;
    }
    playEffectIfOn(path);
}

void SoundEngine::playEffectIfOn(const char* path) {
    if (!GameData::getInstance()->getEffectOn()) return;
    engine::AudioEngine::getInstance().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

/*
 * Plays music and effects through the audio engine, subject to the player's settings in GameData.
 * Both effect methods end in playEffectIfOn, which holds the one test of the effect setting;
 * playBGM tests the music setting itself. Settings are read at each request, so a change affects
 * the next sound and does not stop one already playing.
 */
#include "data/SoundEngine.h"

#include <array>
#include <string>
#include <utility>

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

// Creating the instance silences whatever is playing, so the first getInstance, and the first
// after a release, has an audible effect.
SoundEngine::SoundEngine() {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.stopBackgroundMusic();
    audio.stopAllEffects();
}

void SoundEngine::playBGM(bool loop) {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // Music that is already playing carries on without a restart, and the loop argument of this
    // call is then ignored.
    if (audio.isBackgroundMusicPlaying()) return;
    if (GameData::getInstance()->getMusicOn()) audio.playBackgroundMusic(kBackgroundMusic, loop);
}

void SoundEngine::stopBGM() { engine::AudioEngine::getInstance().stopBackgroundMusic(); }

void SoundEngine::playButtonEffect() { playEffectIfOn(kEffectButton); }

void SoundEngine::playGameEffect(const char* path) {
    // An empty path is refused like a null one, before the settings are consulted.
    if (!path || !*path) {
        engine::logLine("sound effect requested without a file; nothing played");
        return;
    }
    playEffectIfOn(path);
}

void SoundEngine::playEffectIfOn(const char* path) {
    if (!GameData::getInstance()->getEffectOn()) return;
    // The game's own effects are asked for hundreds of times a game: each of their names is
    // made a string once (known by the constant's address), any other path at each call.
    static const std::array<std::pair<const char*, std::string>, 10> kKnown = {{
        {kEffectButton, kEffectButton},
        {kEffectDice, kEffectDice},
        {kEffectSix, kEffectSix},
        {kEffectLaunch, kEffectLaunch},
        {kEffectMove, kEffectMove},
        {kEffectJump, kEffectJump},
        {kEffectHit, kEffectHit},
        {kEffectArrive, kEffectArrive},
        {kEffectWin, kEffectWin},
        {kEffectAlert, kEffectAlert},
    }};
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    for (const auto& [constant, name] : kKnown) {
        // Compares addresses, not characters. The same text stored elsewhere finds no match and
        // still plays through the last line, at the cost of building a string for the call.
        if (constant == path) {
            audio.playEffect(name, false, 1.0f, 0.0f, 1.0f);
            return;
        }
    }
    audio.playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

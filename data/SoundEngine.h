// SoundEngine: the one way the game plays background music and sound effects.
//
// Wraps the current engine::AudioEngine (looked up at every call, so a swapped implementation
// is used from the next sound on) and applies the two settings of GameData: music on and
// effects on, read at every call so a change takes effect at the next sound.
//
// Lifetime: one reference-counted instance for the process, made by the first getInstance
// (which stops any music and all effects) and destroyed only by releaseInstance. It has no
// state of its own; whether music plays is the audio engine's. Main thread only; no locks.
#pragma once

#include "engine/Ref.h"

class SoundEngine : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // The singleton; the first call creates it and stops the background music and all effects.
    static SoundEngine* getInstance();
    // Destroys the singleton (the audio engine's state is left as it is).
    static void releaseInstance();

    // Starts the background track "sound/bg.mp3" with the given loop flag when music is on and
    // no track is playing already; otherwise does nothing.
    void playBGM(bool loop);
    // Stops the background track (its data may stay loaded).
    void stopBGM();
    // Plays the button sound once when effects are on.
    void playButtonEffect();
    // Plays the effect file `path` once when effects are on; a null or empty path is logged.
    void playGameEffect(const char* path);

    // Sound files, loaded by path from the resources.
    static constexpr const char* kBackgroundMusic = "sound/bg.mp3";
    static constexpr const char* kEffectButton = "sound/effect_button.wav";
    static constexpr const char* kEffectDice = "sound/effect_dice.mp3";
    static constexpr const char* kEffectSix = "sound/effect_six.mp3";
    static constexpr const char* kEffectLaunch = "sound/effect_launch.mp3";
    static constexpr const char* kEffectMove = "sound/effect_move.mp3";
    static constexpr const char* kEffectJump = "sound/effect_jump.mp3";
    static constexpr const char* kEffectHit = "sound/effect_hit.mp3";
    static constexpr const char* kEffectArrive = "sound/effect_arrive.mp3";
    static constexpr const char* kEffectWin = "sound/effect_win.mp3";
    static constexpr const char* kEffectAlert = "sound/effect_alert.mp3";

protected:
    SoundEngine();
    ~SoundEngine() override = default;

private:
    // Plays `path` once with the fixed parameters (no loop, pitch 1, pan 0, gain 1) when effects are on.
    void playEffectIfOn(const char* path);
};

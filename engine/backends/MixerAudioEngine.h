// The desktop audio engine: AudioEngine on SDL2_mixer.
//
// One background track (Mix_Music) and fire-and-forget effects on mixer channels. Files are
// named as resources (looked up through FileUtils) or by absolute path. Effects are decoded once
// and kept for the life of the engine. Pitch is done by resampling a copy of the decoded effect
// (linear interpolation; the sound gets shorter and higher for pitch > 1); the copies are cached
// per path and pitch step of 0.01. Pan uses Mix_SetPanning on the effect's channel, gain
// Mix_Volume on that channel (times the effects volume). A file that cannot be loaded is logged
// once per path and then ignored: the call does nothing and returns 0.
//
// Lifetime: open() initialises SDL's audio subsystem and opens the device; the destructor halts
// everything, frees every sample and closes the device again. At most one instance may be open
// at a time (SDL2_mixer is a process-wide device). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "engine/AudioEngine.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioEngine : public AudioEngine {
public:
    // Opens the audio device; null (after one log line naming SDL's reason) when there is none
    // or another MixerAudioEngine is open.
    static std::shared_ptr<MixerAudioEngine> open();
    ~MixerAudioEngine() override;

    MixerAudioEngine(const MixerAudioEngine&) = delete;
    MixerAudioEngine& operator=(const MixerAudioEngine&) = delete;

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

    // True while a track is loaded and paused.
    bool isBackgroundMusicPaused() const;
    // Number of effects sounding now (paused ones included).
    int playingEffectCount() const;
    // Decoded effects kept, resampled copies included.
    std::size_t cachedSampleCount() const { return samples_.size() + pitched_.size(); }
    // Number of effect channels the mixer mixes at once.
    static constexpr int kChannels = 16;

    // Interleaved samples `in` (signed 16-bit or 32-bit float in native byte order, SDL format
    // code `format`, `channels` per frame) resampled by linear interpolation so that they play
    // `pitch` times faster; empty when the format is neither of the two or `pitch` is not > 0.
    static std::vector<std::uint8_t> resample(const std::uint8_t* in, std::size_t bytes, std::uint16_t format,
                                              int channels, double pitch);

private:
    MixerAudioEngine(std::uint16_t format, int channels);
    // The decoded effect for `path`, loading it on first use; null when it cannot be loaded.
    Mix_Chunk* sample(const std::string& path);
    // `base` resampled for `pitch` (cached per 0.01 step); null when the format is not supported.
    Mix_Chunk* pitchedSample(const std::string& path, Mix_Chunk* base, float pitch);
    // Logs that `path` could not be used, once per path.
    void reportFailure(const std::string& path, const char* what);
    // Frees the loaded track.
    void releaseMusic();

    struct PitchedSample {
        std::vector<std::uint8_t> data;  // samples in the device format; the chunk points here
        Mix_Chunk* chunk = nullptr;
    };

    std::uint16_t format_;
    int outputChannels_;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::map<std::string, Mix_Chunk*> samples_;
    std::map<std::pair<std::string, int>, PitchedSample> pitched_;
    std::set<std::string> reported_;
    std::array<float, kChannels> channelGain_{};  // gain of the effect last started on each channel
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::uint32_t nextEffectId_ = 1;
};

}  // namespace engine

#include "engine/backends/MixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

bool g_open = false;  // one device per process

float clampUnit(float v) { return std::clamp(v, 0.0f, 1.0f); }

int mixerVolume(float unit) { return static_cast<int>(std::lround(clampUnit(unit) * MIX_MAX_VOLUME)); }

// Where `path` is on disk: a resource found through the search paths, else the path itself.
std::string locate(const std::string& path) {
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    return full.empty() ? path : full;
}

// Reads sample `i` of a buffer in `format` as a float in -1..1.
float readSample(const std::uint8_t* data, std::size_t i, std::uint16_t format) {
    if (format == AUDIO_S16SYS) {
        std::int16_t v;
        std::memcpy(&v, data + i * 2, 2);
        return v / 32768.0f;
    }
    float v;
    std::memcpy(&v, data + i * 4, 4);
    return v;
}

void writeSample(std::uint8_t* data, std::size_t i, std::uint16_t format, float value) {
    if (format == AUDIO_S16SYS) {
        auto v = static_cast<std::int16_t>(std::clamp(std::lround(value * 32768.0f), -32768L, 32767L));
        std::memcpy(data + i * 2, &v, 2);
        return;
    }
    std::memcpy(data + i * 4, &value, 4);
}

// While it lives, what is written to standard error goes to a scratch file; at the end the lines
// that are not the sound library's own ("ALSA lib ...": several for a machine with no sound card)
// are written on. Opening the device then says what went wrong in the one line this file logs.
class LibraryNoiseFilter {
public:
    LibraryNoiseFilter() {
        std::fflush(stderr);
        scratch_ = std::tmpfile();
        saved_ = scratch_ ? ::dup(STDERR_FILENO) : -1;
        if (saved_ >= 0 && ::dup2(::fileno(scratch_), STDERR_FILENO) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
    }
    ~LibraryNoiseFilter() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            std::rewind(scratch_);
            char line[1024];
            while (std::fgets(line, sizeof line, scratch_)) {
                if (std::strncmp(line, "ALSA lib ", 9) != 0) std::fputs(line, stderr);
            }
        }
        if (scratch_) std::fclose(scratch_);
    }
    LibraryNoiseFilter(const LibraryNoiseFilter&) = delete;
    LibraryNoiseFilter& operator=(const LibraryNoiseFilter&) = delete;

private:
    std::FILE* scratch_ = nullptr;
    int saved_ = -1;
};

}  // namespace

std::shared_ptr<MixerAudioEngine> MixerAudioEngine::open() {
    if (g_open) {
        logLine("audio: the mixer is already open; using one device per process");
        return nullptr;
    }
    std::optional<LibraryNoiseFilter> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.reset();
        logf("audio: no audio device (%s); playing without sound", SDL_GetError());
        return nullptr;
    }
    // WAV needs no decoder; the game's music and most effects are MP3.
    if (!(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3)) logf("audio: no MP3 decoder (%s)", Mix_GetError());
    const bool opened = Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    quiet.reset();
    if (!opened) {
        logf("audio: cannot open the audio device (%s); playing without sound", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(kChannels);
    g_open = true;
    return std::shared_ptr<MixerAudioEngine>(new MixerAudioEngine(format, channels));
}

MixerAudioEngine::MixerAudioEngine(std::uint16_t format, int channels) : format_(format), outputChannels_(channels) {
    channelGain_.fill(1.0f);
}

MixerAudioEngine::~MixerAudioEngine() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    releaseMusic();
    for (auto& [key, p] : pitched_) Mix_FreeChunk(p.chunk);
    pitched_.clear();
    for (auto& [path, chunk] : samples_) Mix_FreeChunk(chunk);
    samples_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

void MixerAudioEngine::reportFailure(const std::string& path, const char* what) {
    if (reported_.insert(path).second) logf("audio: cannot %s '%s' (%s)", what, path.c_str(), Mix_GetError());
}

void MixerAudioEngine::releaseMusic() {
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
}

// ---- Background track -------------------------------------------------------------------

void MixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    Mix_HaltMusic();
    if (path != musicPath_ || !music_) {
        releaseMusic();
        music_ = Mix_LoadMUS(locate(path).c_str());
        if (!music_) {
            reportFailure(path, "load the music");
            return;
        }
        musicPath_ = path;
    }
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) reportFailure(path, "play the music");
}

void MixerAudioEngine::stopBackgroundMusic() { Mix_HaltMusic(); }

void MixerAudioEngine::pauseBackgroundMusic() {
    if (Mix_PlayingMusic()) Mix_PauseMusic();
}

void MixerAudioEngine::resumeBackgroundMusic() {
    if (Mix_PausedMusic()) Mix_ResumeMusic();
}

bool MixerAudioEngine::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

bool MixerAudioEngine::isBackgroundMusicPaused() const { return Mix_PlayingMusic() && Mix_PausedMusic(); }

void MixerAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampUnit(volume);
    Mix_VolumeMusic(mixerVolume(musicVolume_));
}

float MixerAudioEngine::getBackgroundMusicVolume() const { return musicVolume_; }

// ---- Effects ------------------------------------------------------------------------------

Mix_Chunk* MixerAudioEngine::sample(const std::string& path) {
    auto it = samples_.find(path);
    if (it != samples_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(locate(path).c_str());
    if (!chunk) {
        reportFailure(path, "load the effect");
        return nullptr;
    }
    samples_.emplace(path, chunk);
    return chunk;
}

std::vector<std::uint8_t> MixerAudioEngine::resample(const std::uint8_t* in, std::size_t bytes, std::uint16_t format,
                                                     int channels, double pitch) {
    if ((format != AUDIO_S16SYS && format != AUDIO_F32SYS) || channels < 1 || !(pitch > 0.0)) return {};
    const std::size_t bytesPerSample = format == AUDIO_S16SYS ? 2 : 4;
    const auto perFrame = static_cast<std::size_t>(channels);
    const std::size_t inFrames = bytes / (bytesPerSample * perFrame);
    if (inFrames == 0) return {};
    // Output frame f samples the input at f * pitch; the last one taken is the last input frame.
    const auto outFrames = static_cast<std::size_t>(std::floor((inFrames - 1) / pitch)) + 1;
    std::vector<std::uint8_t> out(outFrames * perFrame * bytesPerSample);
    for (std::size_t f = 0; f < outFrames; ++f) {
        double pos = f * pitch;
        auto i0 = std::min(static_cast<std::size_t>(pos), inFrames - 1);
        std::size_t i1 = std::min(i0 + 1, inFrames - 1);
        auto t = static_cast<float>(pos - static_cast<double>(i0));
        for (std::size_t c = 0; c < perFrame; ++c) {
            float a = readSample(in, i0 * perFrame + c, format);
            float b = readSample(in, i1 * perFrame + c, format);
            writeSample(out.data(), f * perFrame + c, format, a + (b - a) * t);
        }
    }
    return out;
}

Mix_Chunk* MixerAudioEngine::pitchedSample(const std::string& path, Mix_Chunk* base, float pitch) {
    int step = static_cast<int>(std::lround(pitch * 100.0f));
    if (step == 100) return base;
    auto key = std::make_pair(path, step);
    auto it = pitched_.find(key);
    if (it != pitched_.end()) return it->second.chunk;
    PitchedSample p;
    p.data = resample(base->abuf, base->alen, format_, outputChannels_, step / 100.0);
    if (p.data.empty()) {
        if (reported_.insert(path + "#pitch").second)
            logf("audio: cannot change the pitch of '%s'; it plays unchanged", path.c_str());
        return base;
    }
    p.chunk = Mix_QuickLoad_RAW(p.data.data(), static_cast<Uint32>(p.data.size()));
    if (!p.chunk) return base;
    Mix_Chunk* chunk = p.chunk;
    pitched_.emplace(key, std::move(p));  // the vector's buffer moves with it, unchanged
    return chunk;
}

std::uint32_t MixerAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    Mix_Chunk* chunk = sample(path);
    if (!chunk) return 0;
    if (!(pitch > 0.0f)) pitch = 1.0f;
    chunk = pitchedSample(path, chunk, std::clamp(pitch, 0.25f, 4.0f));
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;  // every channel busy: the effect is dropped
    channelGain_[static_cast<std::size_t>(channel) % kChannels] = clampUnit(gain);
    Mix_Volume(channel, mixerVolume(clampUnit(gain) * effectsVolume_));
    float p = std::clamp(pan, -1.0f, 1.0f);
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    return nextEffectId_++;
}

void MixerAudioEngine::stopAllEffects() { Mix_HaltChannel(-1); }

void MixerAudioEngine::pauseAllEffects() { Mix_Pause(-1); }

void MixerAudioEngine::resumeAllEffects() { Mix_Resume(-1); }

int MixerAudioEngine::playingEffectCount() const { return Mix_Playing(-1); }

void MixerAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampUnit(volume);
    for (int c = 0; c < kChannels; ++c) Mix_Volume(c, mixerVolume(channelGain_[c] * effectsVolume_));
}

float MixerAudioEngine::getEffectsVolume() const { return effectsVolume_; }

}  // namespace engine

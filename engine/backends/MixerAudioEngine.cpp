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

// The mixer's functions the engine calls. Where the build names the mixer's library file
// (TARROW_MIXER_LIBRARY, the desktop) it is opened when the sound device is, not linked: it and
// its decoders (MIDI synthesis, trackers, Vorbis, Opus, FLAC and what they need) are then not
// loaded before the first frame, and never on a machine without a sound device. Elsewhere (the
// browser, linked statically) they are the linked functions.
struct MixerApi {
    decltype(&::Mix_Init) Init = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&::Mix_VolumeMusic) VolumeMusic = nullptr;
    decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&::Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&::Mix_PauseMusic) PauseMusic = nullptr;
    decltype(&::Mix_PausedMusic) PausedMusic = nullptr;
    decltype(&::Mix_ResumeMusic) ResumeMusic = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_SetPanning) SetPanning = nullptr;
    decltype(&::Mix_Pause) Pause = nullptr;
    decltype(&::Mix_Resume) Resume = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;

    // What Mix_LoadWAV and Mix_PlayChannel stand for.
    Mix_Chunk* LoadWAV(const char* file) const { return LoadWAV_RW(SDL_RWFromFile(file, "rb"), 1); }
    int PlayChannel(int channel, Mix_Chunk* chunk, int loops) const {
        return PlayChannelTimed(channel, chunk, loops, -1);
    }
};

MixerApi g_mix;

#if defined(TARROW_MIXER_LIBRARY)
void* g_mixerLibrary = nullptr;  // the opened library file

// Fills `slot` with the function `name` of `library`; false when it is not there.
template <typename F>
bool bind(void* library, const char* name, F& slot) {
    slot = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    return slot != nullptr;
}
#endif

// Makes g_mix usable: opens the library (once) or takes the linked functions. False, logged,
// when the library cannot be opened or lacks a function.
bool loadMixer() {
#if defined(TARROW_MIXER_LIBRARY)
    if (g_mixerLibrary) return true;
    void* library = SDL_LoadObject(TARROW_MIXER_LIBRARY);
    if (!library) {
        logf("audio: cannot open %s (%s); playing without sound", TARROW_MIXER_LIBRARY, SDL_GetError());
        return false;
    }
    MixerApi& m = g_mix;
    const bool all =
        bind(library, "Mix_Init", m.Init) && bind(library, "Mix_Quit", m.Quit) &&
        bind(library, "Mix_OpenAudio", m.OpenAudio) && bind(library, "Mix_CloseAudio", m.CloseAudio) &&
        bind(library, "Mix_QuerySpec", m.QuerySpec) && bind(library, "Mix_AllocateChannels", m.AllocateChannels) &&
        bind(library, "Mix_HaltChannel", m.HaltChannel) && bind(library, "Mix_HaltMusic", m.HaltMusic) &&
        bind(library, "Mix_FreeChunk", m.FreeChunk) && bind(library, "Mix_FreeMusic", m.FreeMusic) &&
        bind(library, "Mix_LoadMUS", m.LoadMUS) && bind(library, "Mix_LoadWAV_RW", m.LoadWAV_RW) &&
        bind(library, "Mix_QuickLoad_RAW", m.QuickLoad_RAW) && bind(library, "Mix_VolumeMusic", m.VolumeMusic) &&
        bind(library, "Mix_PlayMusic", m.PlayMusic) && bind(library, "Mix_PlayingMusic", m.PlayingMusic) &&
        bind(library, "Mix_PauseMusic", m.PauseMusic) && bind(library, "Mix_PausedMusic", m.PausedMusic) &&
        bind(library, "Mix_ResumeMusic", m.ResumeMusic) && bind(library, "Mix_PlayChannelTimed", m.PlayChannelTimed) &&
        bind(library, "Mix_Volume", m.Volume) && bind(library, "Mix_SetPanning", m.SetPanning) &&
        bind(library, "Mix_Pause", m.Pause) && bind(library, "Mix_Resume", m.Resume) &&
        bind(library, "Mix_Playing", m.Playing);
    if (!all) {
        logf("audio: %s lacks a function (%s); playing without sound", TARROW_MIXER_LIBRARY, SDL_GetError());
        SDL_UnloadObject(library);
        g_mix = MixerApi{};
        return false;
    }
    g_mixerLibrary = library;
#else
    g_mix = MixerApi{&::Mix_Init,          &::Mix_Quit,
                     &::Mix_OpenAudio,     &::Mix_CloseAudio,
                     &::Mix_QuerySpec,     &::Mix_AllocateChannels,
                     &::Mix_HaltChannel,   &::Mix_HaltMusic,
                     &::Mix_FreeChunk,     &::Mix_FreeMusic,
                     &::Mix_LoadMUS,       &::Mix_LoadWAV_RW,
                     &::Mix_QuickLoad_RAW, &::Mix_VolumeMusic,
                     &::Mix_PlayMusic,     &::Mix_PlayingMusic,
                     &::Mix_PauseMusic,    &::Mix_PausedMusic,
                     &::Mix_ResumeMusic,   &::Mix_PlayChannelTimed,
                     &::Mix_Volume,        &::Mix_SetPanning,
                     &::Mix_Pause,         &::Mix_Resume,
                     &::Mix_Playing};
#endif
    return true;
}

// Lets go of the library again when no device could be opened with it: its pages leave the
// process. (Linked functions stay.)
void unloadMixer() {
#if defined(TARROW_MIXER_LIBRARY)
    if (!g_mixerLibrary) return;
    SDL_UnloadObject(g_mixerLibrary);
    g_mixerLibrary = nullptr;
    g_mix = MixerApi{};
#endif
}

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
    // With no output device at all (none listed, and the default one does not open either), the
    // mixer and its decoders are not loaded for nothing.
    if (SDL_GetNumAudioDevices(0) == 0) {
        SDL_AudioSpec want{};
        want.freq = MIX_DEFAULT_FREQUENCY;
        want.format = MIX_DEFAULT_FORMAT;
        want.channels = 2;
        want.samples = 1024;
        const SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (probe == 0) {
            quiet.reset();
            logf("audio: no audio device opens (%s); playing without sound", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        SDL_CloseAudioDevice(probe);
    }
    if (!loadMixer()) {
        quiet.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // WAV needs no decoder; the game's music and most effects are MP3.
    if (!(g_mix.Init(MIX_INIT_MP3) & MIX_INIT_MP3)) logf("audio: no MP3 decoder (%s)", SDL_GetError());
    const bool opened = g_mix.OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    quiet.reset();
    if (!opened) {
        logf("audio: cannot open the audio device (%s); playing without sound", SDL_GetError());
        g_mix.Quit();
        unloadMixer();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    g_mix.QuerySpec(&frequency, &format, &channels);
    g_mix.AllocateChannels(kChannels);
    g_open = true;
    return std::shared_ptr<MixerAudioEngine>(new MixerAudioEngine(format, channels));
}

MixerAudioEngine::MixerAudioEngine(std::uint16_t format, int channels) : format_(format), outputChannels_(channels) {
    channelGain_.fill(1.0f);
}

MixerAudioEngine::~MixerAudioEngine() {
    g_mix.HaltChannel(-1);
    g_mix.HaltMusic();
    releaseMusic();
    for (auto& [key, p] : pitched_) g_mix.FreeChunk(p.chunk);
    pitched_.clear();
    for (auto& [path, chunk] : samples_) g_mix.FreeChunk(chunk);
    samples_.clear();
    g_mix.CloseAudio();
    g_mix.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

void MixerAudioEngine::reportFailure(const std::string& path, const char* what) {
    if (reported_.insert(path).second) logf("audio: cannot %s '%s' (%s)", what, path.c_str(), SDL_GetError());
}

void MixerAudioEngine::releaseMusic() {
    if (music_) g_mix.FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
}

// ---- Background track -------------------------------------------------------------------

void MixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    g_mix.HaltMusic();
    if (path != musicPath_ || !music_) {
        releaseMusic();
        music_ = g_mix.LoadMUS(locate(path).c_str());
        if (!music_) {
            reportFailure(path, "load the music");
            return;
        }
        musicPath_ = path;
    }
    g_mix.VolumeMusic(mixerVolume(musicVolume_));
    if (g_mix.PlayMusic(music_, loop ? -1 : 1) != 0) reportFailure(path, "play the music");
}

void MixerAudioEngine::stopBackgroundMusic() { g_mix.HaltMusic(); }

void MixerAudioEngine::pauseBackgroundMusic() {
    if (g_mix.PlayingMusic()) g_mix.PauseMusic();
}

void MixerAudioEngine::resumeBackgroundMusic() {
    if (g_mix.PausedMusic()) g_mix.ResumeMusic();
}

bool MixerAudioEngine::isBackgroundMusicPlaying() const { return g_mix.PlayingMusic() && !g_mix.PausedMusic(); }

bool MixerAudioEngine::isBackgroundMusicPaused() const { return g_mix.PlayingMusic() && g_mix.PausedMusic(); }

void MixerAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampUnit(volume);
    g_mix.VolumeMusic(mixerVolume(musicVolume_));
}

float MixerAudioEngine::getBackgroundMusicVolume() const { return musicVolume_; }

// ---- Effects ------------------------------------------------------------------------------

Mix_Chunk* MixerAudioEngine::sample(const std::string& path) {
    auto it = samples_.find(path);
    if (it != samples_.end()) return it->second;
    Mix_Chunk* chunk = g_mix.LoadWAV(locate(path).c_str());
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
    p.chunk = g_mix.QuickLoad_RAW(p.data.data(), static_cast<Uint32>(p.data.size()));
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
    int channel = g_mix.PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;  // every channel busy: the effect is dropped
    channelGain_[static_cast<std::size_t>(channel) % kChannels] = clampUnit(gain);
    g_mix.Volume(channel, mixerVolume(clampUnit(gain) * effectsVolume_));
    float p = std::clamp(pan, -1.0f, 1.0f);
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    g_mix.SetPanning(channel, left, right);
    return nextEffectId_++;
}

void MixerAudioEngine::stopAllEffects() { g_mix.HaltChannel(-1); }

void MixerAudioEngine::pauseAllEffects() { g_mix.Pause(-1); }

void MixerAudioEngine::resumeAllEffects() { g_mix.Resume(-1); }

int MixerAudioEngine::playingEffectCount() const { return g_mix.Playing(-1); }

void MixerAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampUnit(volume);
    for (int c = 0; c < kChannels; ++c) g_mix.Volume(c, mixerVolume(channelGain_[c] * effectsVolume_));
}

float MixerAudioEngine::getEffectsVolume() const { return effectsVolume_; }

}  // namespace engine

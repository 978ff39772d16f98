// The sounds: every effect and the background tune, synthesised from oscillators, noise and
// envelopes, and written as MP3 (libmp3lame, fixed settings, with the encoder-delay tag so
// players can loop the tune without a gap) or as 16-bit PCM WAV.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/resgen/ResourceManifest.h"

namespace resgen {

// Samples at 44.1 kHz, interleaved when there are two channels, in [-1, 1].
struct Pcm {
    int channels = 1;
    std::vector<float> samples;
    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};
inline constexpr int kSampleRate = 44100;

// The synthesised sound for a file name of the manifest ("sound/effect_dice.mp3"); empty
// optional for a name without a recipe.
std::optional<Pcm> synthesize(std::string_view path);

std::optional<std::vector<uint8_t>> encodeMp3(const Pcm& pcm);
std::vector<uint8_t> encodeWav(const Pcm& pcm);

// synthesize + encode in the given format; empty optional (and a message) on failure.
std::optional<std::vector<uint8_t>> renderSoundFile(std::string_view path, SoundFormat format);

}  // namespace resgen

// The generated sounds: every file the game plays exists and is what its name says, a chain
// of MPEG-1 Layer III frames from the first byte to the last, or a 16-bit PCM WAV file, with a
// length that suits its use; the background tune loops without a jump.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ResourceFiles.h"
#include "tools/resgen/ResourceManifest.h"
#include "tools/resgen/Sounds.h"

namespace {

struct Mp3Scan {
    int frames = 0;
    double seconds = 0;
    bool hasInfoFrame = false;  // the first frame is a Xing/Info frame with the LAME tag
    std::string error;          // empty when the whole file is a chain of frames
};

// Walks the MPEG-1 Layer III frames of a file from its start to its end.
Mp3Scan scanMp3(const std::vector<uint8_t>& b) {
    static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[4] = {44100, 48000, 32000, 0};
    Mp3Scan s;
    std::size_t pos = 0;
    if (b.size() >= 10 && std::memcmp(b.data(), "ID3", 3) == 0) {
        pos = 10 + ((b[6] & 0x7F) << 21 | (b[7] & 0x7F) << 14 | (b[8] & 0x7F) << 7 | (b[9] & 0x7F));
    }
    while (pos + 4 <= b.size()) {
        const uint32_t h = static_cast<uint32_t>(b[pos]) << 24 | b[pos + 1] << 16 | b[pos + 2] << 8 | b[pos + 3];
        if ((h >> 21) != 0x7FF) {
            if (b.size() - pos == 128 && std::memcmp(&b[pos], "TAG", 3) == 0) return s;  // ID3v1 at the end
            s.error = "no frame sync at byte " + std::to_string(pos);
            return s;
        }
        const int version = (h >> 19) & 3, layer = (h >> 17) & 3;
        const int bitrate = kBitrates[(h >> 12) & 15], rate = kRates[(h >> 10) & 3];
        if (version != 3 || layer != 1 || bitrate == 0 || rate != 44100) {
            s.error = "not an MPEG-1 Layer III frame at 44.1 kHz at byte " + std::to_string(pos);
            return s;
        }
        const std::size_t length = 144 * bitrate * 1000 / rate + ((h >> 9) & 1);
        if (s.frames == 0) {
            const std::string first(b.begin() + static_cast<long>(pos),
                                    b.begin() + static_cast<long>(std::min(b.size(), pos + length)));
            s.hasInfoFrame = (first.find("Info") != std::string::npos || first.find("Xing") != std::string::npos) &&
                             first.find("LAME") != std::string::npos;
        }
        ++s.frames;
        s.seconds += 1152.0 / rate;
        pos += length;
    }
    if (pos != b.size()) s.error = "the last frame is cut short";
    return s;
}

uint32_t le32(const std::vector<uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, std::size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// Shortest and longest fitting length in seconds, by use.
std::pair<double, double> lengthRange(std::string_view path) {
    if (path == "sound/bg.mp3") return {20.0, 30.0};
    if (path == "sound/effect_win.mp3") return {1.0, 4.0};
    return {0.04, 1.6};
}

class SoundFileTest : public ::testing::TestWithParam<resgen::SoundEntry> {};

TEST_P(SoundFileTest, IsARealFileOfItsFormatAndFittingLength) {
    const resgen::SoundEntry& entry = GetParam();
    const auto bytes = restest::readBytes(restest::resourcePath(entry.path));
    ASSERT_TRUE(bytes) << entry.path << " is missing";
    const auto [shortest, longest] = lengthRange(entry.path);
    if (entry.format == resgen::SoundFormat::Mp3) {
        const Mp3Scan scan = scanMp3(*bytes);
        EXPECT_EQ(scan.error, "") << entry.path;
        EXPECT_GE(scan.frames, 3) << entry.path;
        EXPECT_TRUE(scan.hasInfoFrame) << entry.path << " has no info frame (encoder delay for gapless playback)";
        EXPECT_GE(scan.seconds, shortest) << entry.path;
        EXPECT_LE(scan.seconds, longest) << entry.path;
    } else {
        const std::vector<uint8_t>& b = *bytes;
        ASSERT_GE(b.size(), 44u) << entry.path;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(le32(b, 4), b.size() - 8);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(le16(b, 20), 1) << "PCM";
        const int channels = le16(b, 22);
        EXPECT_EQ(le32(b, 24), 44100u);
        EXPECT_EQ(le16(b, 34), 16) << "bits per sample";
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        const uint32_t data = le32(b, 40);
        EXPECT_EQ(data, b.size() - 44);
        const double seconds = static_cast<double>(data) / (2.0 * channels * 44100);
        EXPECT_GE(seconds, shortest);
        EXPECT_LE(seconds, longest);
        // Not silence: some sample is loud.
        int peak = 0;
        for (std::size_t i = 44; i + 1 < b.size(); i += 2)
            peak = std::max(peak, std::abs(static_cast<int16_t>(le16(b, i))));
        EXPECT_GT(peak, 8000);
    }
}

INSTANTIATE_TEST_SUITE_P(AllSounds, SoundFileTest, ::testing::ValuesIn(resgen::kSounds),
                         [](const ::testing::TestParamInfo<resgen::SoundEntry>& p) {
                             std::string name(p.param.path.substr(6));
                             for (char& c : name) {
                                 if (c == '.') c = '_';
                             }
                             return name;
                         });

// The tune is rendered as a circle: its last samples run into its first ones as smoothly as
// any two neighbouring samples inside it, so looping it makes no click.
TEST(BackgroundTune, EndJoinsItsStartSmoothly) {
    const auto pcm = resgen::synthesize("sound/bg.mp3");
    ASSERT_TRUE(pcm);
    ASSERT_EQ(pcm->channels, 2);
    const std::size_t frames = pcm->frames();
    ASSERT_GT(frames, 20u * 44100u);
    double largestStep = 0;
    for (std::size_t i = 1; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            largestStep = std::max(
                largestStep, std::fabs(static_cast<double>(pcm->samples[i * 2 + c]) - pcm->samples[(i - 1) * 2 + c]));
        }
    }
    for (int c = 0; c < 2; ++c) {
        const double joint = std::fabs(static_cast<double>(pcm->samples[c]) - pcm->samples[(frames - 1) * 2 + c]);
        EXPECT_LE(joint, largestStep * 0.5) << "channel " << c;
    }
    // And it is music, not silence.
    double energy = 0;
    for (float v : pcm->samples) energy += static_cast<double>(v) * v;
    EXPECT_GT(std::sqrt(energy / pcm->samples.size()), 0.05);
}

}  // namespace

// Replays every file of the fuzz corpus (fuzz/corpus/<target>/) once through its fuzz entry,
// so the hostile inputs and every crash the fuzzers have found stay fixed in every build,
// the sanitizer build included. An entry that finds a property broken ends the program (see
// fuzz/FuzzSupport.h); the file being replayed is printed first, so the log names it.
//
// The seeds named "valid_*" are also checked to be accepted by the reader they feed, so the
// fuzzers keep starting from inputs that reach past the first check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "FuzzEntries.h"
#include "app/Script.h"
#include "data/QBTools.h"
#include "data/SavedGameBlock.h"
#include "engine/PictureHeader.h"
#include "engine/Plist.h"
#include "promo/JsonReader.h"

namespace {

namespace fs = std::filesystem;

using Entry = int (*)(const uint8_t*, std::size_t);

struct Target {
    const char* name;  // folder under fuzz/corpus
    Entry entry;
    // True when the reader accepts `bytes` as a valid input of its kind.
    std::function<bool(const std::string& bytes)> acceptsValid;
};

// Shown by the test listing instead of the target's bytes.
void PrintTo(const Target& target, std::ostream* os) { *os << target.name; }

bool atlasShape(const std::string& bytes) {
    const auto root = engine::parsePlist(bytes);
    const engine::PlistValue* frames = root ? root->find("frames") : nullptr;
    const engine::PlistValue* meta = root ? root->find("metadata") : nullptr;
    return frames && frames->isDict() && !frames->asDict()->empty() && meta && meta->find("textureFileName");
}

const Target kTargets[] = {
    {"config_readers", fuzzEntry_config_readers,
     [](const std::string& b) {
         rapidjson::Document doc;
         return parseConfigDocument(b, doc) && doc.IsObject() && doc.MemberCount() > 0;
     }},
    {"decode_data", fuzzEntry_decode_data,
     [](const std::string& b) {
         return !QBTools::qbDecodeData(b).empty() && QBTools::qbEncodeData(QBTools::qbDecodeData(b)) == b;
     }},
    {"saved_game", fuzzEntry_saved_game,
     [](const std::string& b) {
         if (b.size() != SavedGameBlock::kSize) return false;
         SavedGameBlock::Bytes bytes{};
         std::copy(b.begin(), b.end(), bytes.begin());
         std::string error;
         return SavedGameBlock::read(bytes, error).has_value();
     }},
    {"plist", fuzzEntry_plist, [](const std::string& b) { return engine::parsePlist(b).has_value(); }},
    {"atlas", fuzzEntry_atlas, atlasShape},
    {"script", fuzzEntry_script,
     [](const std::string& b) {
         const ScriptParseResult r = parseScript(b);
         return r.errorLine == 0 && !r.commands.empty();
     }},
    {"picture_header", fuzzEntry_picture_header,
     [](const std::string& b) { return engine::readPictureHeader(b.data(), b.size()).has_value(); }},
};

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The corpus files of `target`, sorted by name.
std::vector<fs::path> corpusFiles(const std::string& target) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(TARROW_FUZZ_CORPUS_DIR) / target, ec)) {
        if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class CorpusReplayTest : public ::testing::TestWithParam<Target> {};

TEST_P(CorpusReplayTest, EveryCorpusFileRunsThroughTheEntry) {
    const Target& t = GetParam();
    const std::vector<fs::path> files = corpusFiles(t.name);
    ASSERT_FALSE(files.empty()) << "no corpus in " << TARROW_FUZZ_CORPUS_DIR << "/" << t.name;
    for (const fs::path& file : files) {
        const std::string bytes = readBytes(file);
        std::fprintf(stderr, "replaying %s/%s (%zu bytes)\n", t.name, file.filename().c_str(), bytes.size());
        EXPECT_EQ(t.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) << file;
    }
}

TEST_P(CorpusReplayTest, ValidSeedsAreAccepted) {
    const Target& t = GetParam();
    int valid = 0;
    for (const fs::path& file : corpusFiles(t.name)) {
        if (file.filename().string().rfind("valid_", 0) != 0) continue;
        ++valid;
        EXPECT_TRUE(t.acceptsValid(readBytes(file))) << file << " is not accepted by its reader";
    }
    EXPECT_GT(valid, 0) << "the " << t.name << " corpus has no valid_* seed";
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplayTest, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& p) { return std::string(p.param.name); });

}  // namespace

// Fuzz entry: engine::parsePlist, the XML property-list text reader (atlases, the localized
// text files).
//
// A text that is read must give a value tree no deeper than kMaxPlistDepth whose lenient
// accessors all answer, and a tree the writer accepts must read back as the same tree.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Plist.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Visits every value, asking each accessor once; returns the depth of the deepest value.
int walk(const engine::PlistValue& v, int depth) {
    (void)v.stringOr("");
    (void)v.intOr(0);
    (void)v.realOr(0);
    (void)v.boolOr(false);
    FUZZ_CHECK(v.isNumber() == v.asReal().has_value(), "a number reads as a real");
    int deepest = depth;
    if (const engine::PlistDict* d = v.asDict()) {
        for (const auto& [key, item] : *d) {
            FUZZ_CHECK(v.find(key) == &item, "find gives the dictionary's own value");
            deepest = std::max(deepest, walk(item, depth + 1));
        }
    } else if (const engine::PlistArray* a = v.asArray()) {
        for (const engine::PlistValue& item : *a) deepest = std::max(deepest, walk(item, depth + 1));
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::silenceLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<engine::PlistValue> value = engine::parsePlist(text);
    if (!value) return 0;
    FUZZ_CHECK(walk(*value, 1) <= engine::kMaxPlistDepth, "nesting within the reader's limit");

    const std::optional<std::string> written = engine::writePlist(*value);
    if (!written) return 0;  // a text with a control character, say: refused, not mangled
    const std::optional<engine::PlistValue> again = engine::parsePlist(*written);
    FUZZ_CHECK(again.has_value(), "what the writer writes can be read");
    FUZZ_CHECK(*again == *value, "write then read gives the same tree");
    return 0;
}

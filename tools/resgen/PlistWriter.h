// A small writer of XML property lists for the generator's outputs: nested dictionaries of
// strings and integers, keys written in sorted order so the bytes depend only on the content.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace resgen {

struct PlistNode;
using PlistMap = std::map<std::string, PlistNode>;

// One value: a string, an integer or a dictionary.
struct PlistNode {
    std::variant<std::string, int64_t, std::shared_ptr<PlistMap>> value;

    PlistNode() : value(std::string()) {}
    PlistNode(std::string s) : value(std::move(s)) {}
    PlistNode(const char* s) : value(std::string(s)) {}
    PlistNode(int64_t i) : value(i) {}
    PlistNode(int i) : value(int64_t{i}) {}
    PlistNode(PlistMap m) : value(std::make_shared<PlistMap>(std::move(m))) {}
};

// The whole document for a root dictionary, with the usual header.
std::string writePlistText(const PlistMap& root);

}  // namespace resgen

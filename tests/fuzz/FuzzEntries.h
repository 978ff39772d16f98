// The fuzz entry points of fuzz/*_fuzz.cpp as the replay test links them: each *_entry.cpp of
// this folder compiles one entry file with LLVMFuzzerTestOneInput renamed to fuzzEntry_<name>.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
int fuzzEntry_config_readers(const uint8_t* data, std::size_t size);
int fuzzEntry_decode_data(const uint8_t* data, std::size_t size);
int fuzzEntry_saved_game(const uint8_t* data, std::size_t size);
int fuzzEntry_plist(const uint8_t* data, std::size_t size);
int fuzzEntry_atlas(const uint8_t* data, std::size_t size);
int fuzzEntry_script(const uint8_t* data, std::size_t size);
int fuzzEntry_picture_header(const uint8_t* data, std::size_t size);
}

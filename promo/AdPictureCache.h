// The pictures of house ads on their way from the network to the screen: how large one may be,
// the check of a downloaded one before it is stored, the check of a cached one before its ad
// counts as ready, and the decoding of a cached one for the screen.
//
// A picture that is not a PNG or JPEG, whose header is damaged, that declares more than
// kMaxAdPictureSide pixels on a side, or that fails to decode is not stored; one already in the
// cache (from an earlier version, or damaged on disk) is deleted from it when it is met, with one
// log line, and its ad is skipped: it no longer counts as ready, and the next configuration load
// fetches it again. Every decoding goes through engine::Texture with the limit below.
//
// No state of its own: the cache is the folder (QBConfigUtils names its files) and the engine's
// texture cache, which keeps a picture decoded once under its cache path. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/Ref.h"
#include "engine/Texture.h"

// Longest side, in pixels, of a house-ad picture. The ads are drawn on the 750 x 1334 design
// screen (an interstitial at 0.8 of its height, a button far smaller), so 2048 leaves room for a
// picture made for a screen half as large again, while the decoded picture stays within 16 MB
// (2048 x 2048 x 4 bytes) and its decoding within a few frames.
inline constexpr int kMaxAdPictureSide = 2048;

class AdPictureCache {
public:
    AdPictureCache() = delete;

    // True when `bytes` are a PNG or JPEG picture (as engine::recognisePicture recognises them).
    static bool isPngOrJpeg(std::string_view bytes);
    // A downloaded picture made ready to be stored: measured, and decoded once to prove it can
    // be. Nothing, with the reason in `why`, when it is not a PNG or JPEG, is over the limit or
    // cannot be decoded.
    static engine::RefPtr<engine::Texture> decodeDownloaded(std::string_view bytes, std::string& why);
    // True when the file at `path`, the cache file of `url`, measures as a PNG or JPEG within the
    // limit. A file that does not is deleted (logged once, naming `url`); a missing file is
    // simply false.
    static bool isCachedPictureUsable(const std::string& url, const std::string& path);
    // The decoded cached picture of `url` (the texture cache first, else decoded from the cache
    // file with the limit and kept there). Nothing when `url` has no cache file or its picture
    // cannot be used; a file that cannot be decoded is deleted (logged once).
    static engine::RefPtr<engine::Texture> cachedPicture(const std::string& url);
    // Deletes the cache file `path` of `url` and its decoded copy, with one log line giving `why`.
    static void discard(const std::string& url, const std::string& path, const std::string& why);
};

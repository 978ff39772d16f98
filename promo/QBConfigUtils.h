// Static helpers of the promotion layer: version comparison, string splitting and digit tests,
// the file name of a picture URL, the picture-cache names and paths, and the language suffix of
// localized configuration keys.
//
// No state. Every function but converToLocalKey and isImgDownloaded is a pure string function;
// converToLocalKey asks the engine for the device language and isImgDownloaded looks at the file
// system. Main thread only (the language override it reads is not synchronised).
#pragma once

#include <string>
#include <vector>

// Name of the advertisement picture cache directory, directly under the writable directory.
inline constexpr const char* kAdImgCacheDirName = "qb_ad_imgs";
// Longest file name (in bytes) that the picture cache accepts.
inline constexpr std::size_t kMaxCacheFileNameLength = 128;

class QBConfigUtils {
public:
    QBConfigUtils() = delete;

    // 0 when equal, positive when `left` is newer, negative when `right` is newer. Pieces split
    // on "." are compared in order while both are all digits; the first numeric difference
    // decides (the difference itself when both pieces fit in an int, else +1/-1), otherwise the
    // piece counts decide. An empty `left` gives 1; otherwise an empty `right` gives -1.
    static int compareVersions(const std::string& left, const std::string& right);
    // Splits `text` on every occurrence of `delimiter`: inner empty pieces are kept, a trailing
    // delimiter adds no empty last piece, an empty text gives no piece. An empty delimiter
    // gives the whole text as one piece.
    static std::vector<std::string> qbSplit(const std::string& text, const std::string& delimiter);
    // True when every byte is an ASCII digit; true for an empty text.
    static bool qbIsAllNum(const std::string& text);
    // The text after the last "/" of `url` (without the "/"); empty when there is no "/" or
    // nothing follows it. Nothing is decoded or cleaned: use getSafeCacheFileName for a name
    // that is written to disk.
    static std::string parseFileNameFromUrl(const std::string& url);
    // True for an empty `url`; otherwise whether the cache file of `url` exists under
    // `writableDir` and holds a picture that may be shown (AdPictureCache: a cached file that
    // may not is deleted, logged). A URL without a cache file name is never downloaded (false).
    static bool isImgDownloaded(const std::string& url, std::string writableDir);
    // `key` + "_en" on an English device, + "_zh" on a Chinese one, unchanged otherwise.
    static std::string converToLocalKey(std::string key);

    // True when `name` can be used as a file name inside the cache directory without naming
    // anything outside it: not empty, not dots only (also when written as %2e), at most
    // kMaxCacheFileNameLength bytes, and free of "/", "\", NUL, other control bytes and
    // percent-encoded "/", "\" or NUL.
    static bool isSafeCacheFileName(const std::string& name);
    // The name of the cache file of `url`: 16 hexadecimal digits of a 64-bit FNV-1a hash of the
    // whole address, then the extension of its last path segment (query and fragment left out)
    // when that is 1 to 5 ASCII letters or digits, in lower case: "1f3a...9c.png". So two
    // addresses never share a file by their last segment, and nothing of the address but a short
    // extension reaches the file system. Empty when parseFileNameFromUrl(url) is empty (an
    // address ending in "/" is never cached). A deliberate collision of the hash needs control
    // of both addresses, that is of the configuration, which chooses the pictures anyway.
    static std::string getSafeCacheFileName(const std::string& url);
    // The name the cache gave `url` before, its last segment as it is, when that is a safe file
    // name and cannot be mistaken for a name of the current form; otherwise empty. Such a file
    // is no longer read: the picture is fetched again and the old file removed.
    static std::string getLegacyCacheFileName(const std::string& url);
    // `writableDir` + "qb_ad_imgs" + "/" ("/" added after `writableDir` when it lacks one);
    // empty when `writableDir` is empty.
    static std::string getAdImgCacheDir(std::string writableDir);
    // Cache directory + safe cache file name of `url`; empty when either is empty.
    static std::string getAdImgCachePath(const std::string& url, std::string writableDir);
};

// resgen: writes the whole resource root the game loads by path.
//
//   resgen --out DIR --font GAME_FONT --latin-font LATIN_FONT [--preview DIR]
//          [--icons ICON_DIR --icon-name NAME]
//   resgen --list          prints the files of a resource root, one a line, and exits
//
// DIR/res/<atlas>.plist + .png   every picture frame, packed per atlas (ResourceManifest.h)
// DIR/res/bgs/*.png              the stand-alone backgrounds and dialog panels
// DIR/sound/*                    synthesised effects (MP3, the button sound WAV) and music
// DIR/qbgameinfo_<lang>.plist    localized texts
// DIR/res/app_icon.png           the window's icon
// With --icons, ICON_DIR/hicolor/<N>x<N>/apps/NAME.png (48 to 512) and .../scalable/apps/NAME.svg.
// With --preview, mock-ups of the screens assembled from the same pictures go to that folder.
// The same sources always give the same bytes. Exit status 0 on success, 1 with a message.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/resgen/AppIcon.h"
#include "tools/resgen/AtlasPacker.h"
#include "tools/resgen/Canvas.h"
#include "tools/resgen/Pictures.h"
#include "tools/resgen/Preview.h"
#include "tools/resgen/ResourceManifest.h"
#include "tools/resgen/Sounds.h"
#include "tools/resgen/Texts.h"

namespace fs = std::filesystem;

namespace {

// Each field stays empty until its option is given, and the empty string is what later code reads
// as "not given". So an option passed with an empty value counts as missing: --out "" leads to the
// usage message, and an empty --preview means no previews.
struct Options {
    std::string out;
    std::string font;
    std::string latinFont;
    std::string preview;
    std::string icons;
    std::string iconName;
};

// Fills o from argument pairs and returns false after printing a message. A repeated option
// overwrites the earlier value, so the last one wins.
bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop's ++i then
        // lands on the next option. With "--out D --font F", i is 1 at --out, 2 after the value,
        // and 3 for --font. At the end of the list it leaves dst alone and returns false.
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) return false;
            dst = argv[++i];
            return true;
        };
        // Stays false both for a name none of the tests match and for an option without its value,
        // so one message covers both cases.
        bool ok = false;
        if (a == "--out") ok = value(o.out);
        if (a == "--font") ok = value(o.font);
        if (a == "--latin-font") ok = value(o.latinFont);
        if (a == "--preview") ok = value(o.preview);
        if (a == "--icons") ok = value(o.icons);
        if (a == "--icon-name") ok = value(o.iconName);
        if (!ok) {
            std::fprintf(stderr, "resgen: unknown or incomplete option %s\n", a.c_str());
            return false;
        }
    }
    // The != on the two icon fields demands both or neither: --icons without --icon-name gives
    // false != true and is refused, while leaving both out gives true != true and passes.
    if (o.out.empty() || o.font.empty() || o.latinFont.empty() || o.icons.empty() != o.iconName.empty()) {
        std::fprintf(stderr,
                     "usage: resgen --out DIR --font GAME_FONT --latin-font LATIN_FONT [--preview DIR] "
                     "[--icons ICON_DIR --icon-name NAME]\n");
        return false;
    }
    return true;
}

// Replaces the file at path with exactly size bytes, creating missing parent folders. Binary mode
// keeps line ends untouched, which the texts sent through writeText also rely on.
bool writeBytes(const fs::path& path, const void* data, std::size_t size) {
    std::error_code ec;
    // The error code is passed so that nothing is thrown, and it isn't examined: if the folder
    // can't be made, opening the file fails too and the stream test below reports it.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!f) {
        std::fprintf(stderr, "resgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeText(const fs::path& path, const std::string& text) { return writeBytes(path, text.data(), text.size()); }

bool writePng(const fs::path& path, const resgen::Image& image) {
    std::error_code ec;
    // The image writes its own file from a path string, so the folder has to exist before that
    // call.
    fs::create_directories(path.parent_path(), ec);
    if (!image.writePng(path.string())) {
        std::fprintf(stderr, "resgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Every manifest picture has exactly one painter and every painter a manifest picture.
bool checkRegistry(const resgen::PictureRegistry& registry) {
    // ok only ever turns from true to false, and no test returns early, so a single run reports
    // all the mismatches between the table and the painters.
    bool ok = registry.duplicates() == 0;
    if (!ok) std::fprintf(stderr, "resgen: a picture has two painters\n");
    std::set<std::string, std::less<>> names;
    for (const resgen::PictureEntry& e : resgen::kPictures) {
        if (!names.insert(std::string(e.name)).second) {
            std::fprintf(stderr, "resgen: %.*s is listed twice\n", static_cast<int>(e.name.size()), e.name.data());
            ok = false;
        }
        if (!registry.find(e.name)) {
            std::fprintf(stderr, "resgen: no painter for %.*s\n", static_cast<int>(e.name.size()), e.name.data());
            ok = false;
        }
    }
    // The opposite direction: names now holds the whole table, so a painter registered under a
    // misspelt name is caught here as well as by the missing-painter test above.
    for (const auto& [name, painter] : registry.all()) {
        if (!names.count(name)) {
            std::fprintf(stderr, "resgen: painter for %s, which no screen uses\n", name.c_str());
            ok = false;
        }
    }
    return ok;
}

// Builds one atlas at a time and stops at the first failure, leaving the files already written in
// place. Call it only after checkRegistry has succeeded, because painters are looked up here
// without a test.
bool writeAtlases(const resgen::PictureRegistry& registry, const fs::path& root,
                  std::map<std::string, resgen::PackedAtlas>& packed) {
    for (std::string_view atlas : resgen::kAtlases) {
        std::vector<resgen::AtlasFrame> frames;
        for (const resgen::PictureEntry& e : resgen::kPictures) {
            for (resgen::Lang lang : resgen::kLangs) {
                // A picture without a caption is painted for one language only; going on here for
                // English would paint it a second time.
                if (!e.captioned && lang == resgen::Lang::En) continue;
                // Tested before painting, so a painter runs only for the atlas its variant belongs
                // to.
                if (resgen::variantAtlas(e, lang) != atlas) continue;
                frames.push_back({resgen::variantName(e, lang), (*registry.find(e.name))(lang)});
            }
        }
        resgen::PackedAtlas result = resgen::packAtlas(std::move(frames));
        const std::string base(atlas);
        if (!writePng(root / resgen::atlasTexturePath(atlas), resgen::composeAtlas(result))) return false;
        // The plist is given the bare texture file name, such as "x.png" for atlas x, not the path
        // under root.
        if (!writeText(root / resgen::atlasPlistPath(atlas), resgen::atlasPlistText(result, base + ".png"))) {
            return false;
        }
        // The move has to come last, since both the texture and the plist are made from result.
        packed.emplace(base, std::move(result));
    }
    return true;
}

bool writeBackgrounds(const fs::path& root) {
    for (const resgen::BackgroundEntry& b : resgen::kBackgrounds) {
        // Backgrounds have their own painter lookup, which checkRegistry doesn't cover, so a
        // missing one shows up only when its turn comes.
        auto painter = resgen::backgroundPainter(b.path);
        if (!painter) {
            std::fprintf(stderr, "resgen: no painter for %.*s\n", static_cast<int>(b.path.size()), b.path.data());
            return false;
        }
        if (!writePng(root / std::string(b.path), painter())) return false;
    }
    return true;
}

bool writeTexts(const fs::path& root) {
    for (resgen::Lang lang : resgen::kLangs) {
        const auto text = resgen::textFileContents(lang);
        // The test of text comes first because a missing wording gives an empty optional;
        // textFileContents has then already printed why.
        if (!text || !writeText(root / std::string(resgen::textFile(lang)), *text)) return false;
    }
    return true;
}

bool writeSounds(const fs::path& root) {
    for (const resgen::SoundEntry& s : resgen::kSounds) {
        const auto bytes = resgen::renderSoundFile(s.path, s.format);
        if (!bytes) return false;
        if (!writeBytes(root / std::string(s.path), bytes->data(), bytes->size())) return false;
    }
    return true;
}

// Every file of a complete resource root, relative to it: the font (copied in by the build), the
// texts, the atlases, the backgrounds, the window icon and the sounds, in this order.
void listRootFiles() {
    // A string_view need not end in a null character, so its length is passed as the precision,
    // which printf requires to be an int.
    std::printf("%.*s\n", static_cast<int>(resgen::kFontPath.size()), resgen::kFontPath.data());
    for (resgen::Lang lang : resgen::kLangs) {
        const std::string_view file = resgen::textFile(lang);
        std::printf("%.*s\n", static_cast<int>(file.size()), file.data());
    }
    for (std::string_view atlas : resgen::kAtlases) {
        // The strings returned here are temporaries that live until the end of the full
        // expression, so their c_str() pointers hold throughout the printf call.
        std::printf("%s\n%s\n", resgen::atlasPlistPath(atlas).c_str(), resgen::atlasTexturePath(atlas).c_str());
    }
    for (const resgen::BackgroundEntry& b : resgen::kBackgrounds) {
        std::printf("%.*s\n", static_cast<int>(b.path.size()), b.path.data());
    }
    std::printf("%.*s\n", static_cast<int>(resgen::kWindowIconPath.size()), resgen::kWindowIconPath.data());
    for (const resgen::SoundEntry& s : resgen::kSounds) {
        std::printf("%.*s\n", static_cast<int>(s.path.size()), s.path.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Accepted only as the sole argument and handled before any font is opened. Combined with
    // others, --list reaches parseArgs and is rejected as unknown.
    if (argc == 2 && std::string(argv[1]) == "--list") {
        listRootFiles();
        return 0;
    }
    Options o;
    if (!parseArgs(argc, argv, o)) return 1;
    if (!resgen::Fonts::open(o.font, o.latinFont)) {
        resgen::Fonts::close();
        return 1;
    }
    // Declared outside the block so the result outlives it. The block destroys the registry and
    // its painters before the fonts are closed.
    int status = 0;
    {
        resgen::PictureRegistry registry;
        resgen::addMenuPictures(registry);
        resgen::addGamePictures(registry);
        resgen::addBoardPicture(registry);
        resgen::addPromptPictures(registry);
        resgen::addPausePictures(registry);
        resgen::addSetupPictures(registry);
        resgen::addHelpPictures(registry);

        const fs::path root(o.out);
        std::map<std::string, resgen::PackedAtlas> packed;
        // The && chain fixes the order and skips everything after a failure. With checkRegistry
        // first, a mismatch ends the run before any file is written.
        bool ok =
            checkRegistry(registry) && writeAtlases(registry, root, packed) && writeBackgrounds(root) &&
            writePng(root / std::string(resgen::kWindowIconPath), resgen::appIconImage(resgen::kWindowIconSize)) &&
            writeTexts(root) && writeSounds(root);
        // Icons and previews come after the complete root and only if it succeeded; parseArgs has
        // made sure that iconName is set whenever icons is.
        if (ok && !o.icons.empty()) ok = resgen::writeAppIcons(o.icons, o.iconName);
        if (ok && !o.preview.empty()) ok = resgen::writePreviews(registry, o.preview);
        status = ok ? 0 : 1;
    }
    resgen::Fonts::close();
    return status;
}

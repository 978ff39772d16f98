// Picture atlases and fonts for tests of sprites, labels and the widgets built from them.
//
// ScratchResources makes a fresh directory, puts it first in FileUtils' search paths, and at scope
// exit empties the sprite-frame and texture caches, restores the search paths and deletes the
// directory. writeAtlas() draws a small atlas there: every frame a solid rectangle of its own
// colour (or painted pixel by pixel), laid left to right one pixel (or `gap`) apart, described by
// a property list in the format the SpriteFrameCache reads.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Geometry.h"
#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace testsupport {

// The CJK-capable TrueType font of the system that the game's font is made from.
inline constexpr const char* kTestFontPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

struct TestFrame {
    std::string name;
    int width;
    int height;
};

class ScratchResources {
public:
    ScratchResources() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarrow-res-XXXXXX").string();
        std::vector<char> name(tmpl.begin(), tmpl.end());
        name.push_back('\0');
        const char* made = ::mkdtemp(name.data());
        dir_ = made ? made : "";
        oldPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().addSearchPath(dir_, true);
    }
    ~ScratchResources() {
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchPaths(oldPaths_);
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    ScratchResources(const ScratchResources&) = delete;
    ScratchResources& operator=(const ScratchResources&) = delete;

    const std::string& dir() const { return dir_; }
    // Full path of a resource name inside the directory.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // The colour writeAtlas paints frame number `index` with (opaque).
    static SDL_Color frameColor(int index) {
        return SDL_Color{static_cast<Uint8>(40 + 50 * index % 200), static_cast<Uint8>(200 - 30 * index % 180),
                         static_cast<Uint8>(90 + 70 * index % 160), 255};
    }

    // Writes "<stem>.png" and "<stem>.plist" (stem may hold directories, e.g. "res/game") and
    // returns each frame's rectangle in picture pixels (origin top left).
    std::map<std::string, engine::Rect> writeAtlas(const std::string& stem,
                                                   const std::vector<TestFrame>& frames) const {
        return writeAtlas(stem, frames, 1, {});
    }
    // The same with frames `gap` pixels apart (0: touching) and, when `paint` is given, every
    // pixel of frame i at (x, y) of it painted paint(i, x, y) instead of the frame's one colour.
    std::map<std::string, engine::Rect> writeAtlas(const std::string& stem, const std::vector<TestFrame>& frames,
                                                   int gap,
                                                   const std::function<SDL_Color(int, int, int)>& paint) const {
        std::filesystem::create_directories(std::filesystem::path(path(stem)).parent_path());
        int width = gap, height = 1;
        for (const auto& f : frames) {
            width += f.width + gap;
            height = std::max(height, f.height + 2);
        }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, 0);
        std::map<std::string, engine::Rect> rects;
        engine::PlistDict frameDict;
        int x = gap;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const TestFrame& f = frames[i];
            SDL_Color c = frameColor(static_cast<int>(i));
            SDL_Rect r{x, 1, f.width, f.height};
            SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
            for (int py = 0; paint && py < f.height; ++py) {
                for (int px = 0; px < f.width; ++px) {
                    const SDL_Color p = paint(static_cast<int>(i), px, py);
                    SDL_Rect dot{x + px, 1 + py, 1, 1};
                    SDL_FillRect(s, &dot, SDL_MapRGBA(s->format, p.r, p.g, p.b, p.a));
                }
            }
            rects[f.name] =
                engine::Rect(static_cast<float>(x), 1, static_cast<float>(f.width), static_cast<float>(f.height));
            frameDict[f.name] = engine::PlistDict{{"x", x}, {"y", 1}, {"width", f.width}, {"height", f.height}};
            x += f.width + gap;
        }
        std::string stemName = std::filesystem::path(stem).filename().string();
        IMG_SavePNG(s, path(stem + ".png").c_str());
        SDL_FreeSurface(s);
        engine::PlistDict meta{{"textureFileName", stemName + ".png"}, {"width", width}, {"height", height}};
        engine::writePlistFile(engine::PlistDict{{"frames", frameDict}, {"metadata", meta}}, path(stem + ".plist"));
        return rects;
    }

    // Writes a plain picture file of one colour.
    void writePicture(const std::string& name, int width, int height, SDL_Color color = {255, 255, 255, 255}) const {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, color.r, color.g, color.b, color.a));
        IMG_SavePNG(s, path(name).c_str());
        SDL_FreeSurface(s);
    }

private:
    std::string dir_;
    std::vector<std::string> oldPaths_;
};

}  // namespace testsupport

// The painters of every picture: a registry from frame name (the plain name of the manifest)
// to the function that draws it for a language, filled by one function per group of pictures,
// and the painters of the stand-alone backgrounds.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "tools/resgen/Canvas.h"
#include "tools/resgen/ResourceManifest.h"

namespace resgen {

// Draws one picture. Language-neutral pictures ignore the language.
using Painter = std::function<Image(Lang)>;

class PictureRegistry {
public:
    // Registers the painter of a frame; a second painter for the same name is a programming
    // error and is reported by duplicates().
    void add(std::string name, Painter painter);
    const Painter* find(std::string_view name) const;
    const std::map<std::string, Painter, std::less<>>& all() const { return painters_; }
    int duplicates() const { return duplicates_; }

private:
    std::map<std::string, Painter, std::less<>> painters_;
    int duplicates_ = 0;
};

// One function per group fills the registry.
void addMenuPictures(PictureRegistry& r);
void addGamePictures(PictureRegistry& r);  // buttons, title, die, planes, explosion, labels
void addBoardPicture(PictureRegistry& r);  // game_grid.png
void addPromptPictures(PictureRegistry& r);
void addPausePictures(PictureRegistry& r);
void addSetupPictures(PictureRegistry& r);  // setup screen and the on/off setting row
void addHelpPictures(PictureRegistry& r);   // help screen and its pages

// The painter of a stand-alone background by its path ("res/bgs/menu_bg.png"), or nullptr.
std::function<Image()> backgroundPainter(std::string_view path);

// Sizes of the dialog panels (the stand-alone panel pictures), which the pictures laid on
// them are made to fit.
inline constexpr int kDesignWidth = 750;
inline constexpr int kDesignHeight = 1334;
inline constexpr int kSetupPanelW = 710, kSetupPanelH = 1180;
inline constexpr int kPausePanelW = 600, kPausePanelH = 760;
inline constexpr int kHelpPanelW = 700, kHelpPanelH = 1080;
inline constexpr int kPromptPanelW = 680, kPromptPanelH = 520;
// Aeroplane frames on the board, and the winner's aeroplane of the game-over dialog.
inline constexpr int kPlaneFrameSize = 52;
inline constexpr int kWinnerPlaneSize = 132;
// The help page area ("help_shadow.png") and the pages inside it.
inline constexpr int kHelpShadowW = 600, kHelpShadowH = 820;
inline constexpr int kHelpPageW = 580, kHelpPageH = 800;

}  // namespace resgen

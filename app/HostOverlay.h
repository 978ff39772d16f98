// What the desktop host draws over the game: toasts and dialogs, in a node that the Director keeps
// above every scene (its notification node), so they share the game's window and survive scene
// changes.
//
//   Toast  — one line (or a few wrapped lines) of white text in a rounded dark box near the bottom
//            of the screen, shown for kToastSeconds on the Director's clock. A new toast replaces
//            the one showing and starts its time again (notices about the current move matter
//            more than older ones). Toasts take no touches.
//   Dialog — a black layer of alpha 140 over the whole screen that swallows every touch, and a
//            rounded dark panel with an optional title, a wrapped message and a row of buttons
//            (rounded boxes, the primary one in the accent colour). The panel pops in with a 0.4 s
//            scale with back-out easing. A button runs its action and, unless told otherwise,
//            closes its dialog. Dialogs stack: the newest is on top and gets the touches. While a
//            dialog is open the back key belongs to the overlay: it closes the top dialog when that
//            dialog allows it, and is swallowed otherwise, press and release both.
//
// Lifetime: reference counted like every node; the overlay holds its dialogs and toast as children.
// Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

// The colours of the host's drawings.
namespace hostcolors {
inline constexpr engine::Color4B kDim{0, 0, 0, 140};
inline constexpr engine::Color4B kPanel{44, 46, 52, 255};
inline constexpr engine::Color4B kToastBox{24, 24, 28, 225};
inline constexpr engine::Color4B kPrimaryButton{38, 132, 232, 255};
inline constexpr engine::Color4B kPrimaryPressed{24, 96, 176, 255};
inline constexpr engine::Color4B kButton{92, 96, 106, 255};
inline constexpr engine::Color4B kButtonPressed{66, 68, 76, 255};
inline constexpr engine::Color4B kText{255, 255, 255, 255};
}  // namespace hostcolors

// One button of a dialog.
struct HostDialogButton {
    std::string title;
    bool primary = false;          // drawn in the accent colour
    bool closesDialog = true;      // false: the dialog stays after the action (a forced update)
    std::function<void()> action;  // may be empty
};

// What a dialog shows.
struct HostDialogSpec {
    std::string name;     // which dialog it is ("rating", "share", ...), for the log and for tests
    std::string title;    // may be empty (no title line)
    std::string message;  // wrapped to the panel's width
    std::vector<HostDialogButton> buttons;
    bool backCloses = true;  // false: the back key is swallowed and the dialog stays
};

// A rounded box of w x h design units in `color`, corners of `radius`, as a sprite (anchor 0.5, 0.5).
engine::RefPtr<engine::Sprite> makeRoundedBox(int w, int h, int radius, const engine::Color4B& color);

class HostDialog : public engine::Node {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static engine::RefPtr<HostDialog> create(const HostDialogSpec& request, const std::string& fontFile);

    const HostDialogSpec& getSpec() const { return spec_; }
    const std::string& getDialogName() const { return spec_.name; }
    // The labels as shown (title empty when there is none).
    const engine::Label* getTitleLabel() const { return title_.get(); }
    const engine::Label* getMessageLabel() const { return message_.get(); }
    std::vector<std::string> getButtonTitles() const;
    std::size_t getButtonCount() const { return buttons_.size(); }
    engine::MenuItem* getButton(std::size_t index) const;
    // The centre of button `index` in design coordinates (where a finger taps it).
    engine::Vec2 getButtonCenter(std::size_t index) const;
    // The panel (the rounded box with the texts and buttons on it).
    engine::Node* getPanel() const { return panel_.get(); }
    // Takes the dialog off the screen (nothing when it is gone already).
    void close();

protected:
    HostDialog() = default;
    bool initWithSpec(const HostDialogSpec& request, const std::string& fontFile);

private:
    void pressButton(std::size_t index);

    HostDialogSpec spec_;
    engine::RefPtr<engine::Node> panel_;
    engine::RefPtr<engine::Label> title_;
    engine::RefPtr<engine::Label> message_;
    std::vector<engine::RefPtr<engine::MenuItem>> buttons_;
};

class HostOverlay : public engine::Node {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static constexpr float kToastSeconds = 2.0f;
    // Centre height of toasts above the bottom edge, in design units.
    static constexpr float kToastY = 210;

    // An overlay of the Director's design size drawing its texts in `fontFile`.
    static engine::RefPtr<HostOverlay> create(const std::string& fontFile);

    // Shows `text` as the toast (replacing the one showing).
    void showToast(const std::string& text);
    // The text of the toast showing; empty when none shows.
    std::string getToastText() const;
    engine::Node* getToast() const { return toast_.get(); }

    // Opens a dialog on top of the others; null only when it could not be made.
    HostDialog* showDialog(const HostDialogSpec& request);
    // The open dialogs, bottom first.
    std::vector<HostDialog*> getDialogs() const;
    HostDialog* getTopDialog() const;
    // The top dialog named `name`, or null.
    HostDialog* findDialog(const std::string& name) const;

    const std::string& getFontFile() const { return fontFile_; }

protected:
    HostOverlay() = default;
    bool initWithFont(const std::string& fontFile);

private:
    void onBackKey(bool pressed, engine::Event* event);

    std::string fontFile_;
    engine::RefPtr<engine::Node> toast_;
    std::string toastText_;
    bool backTaken_ = false;  // the back key went down while a dialog was open
};

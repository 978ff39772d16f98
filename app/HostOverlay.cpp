/*
 * Draws the host's toasts and dialogs as nodes and answers the back key for them. showDialog
 * builds a HostDialog from its spec and adds it as a child; the child list is the only record of
 * which dialogs are open, so closing one means removing it from its parent. A tap travels from the
 * menu item to pressButton, which takes the dialog away before it runs the button's action. The
 * toast is kept apart in toast_ and toastText_, with a keyed timer that ends it.
 */
#include "app/HostOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ActionEase.h"
#include "engine/ActionIntervals.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

// Dialog layout, in design units.
constexpr float kPanelWidth = 600;
constexpr float kPadding = 40;
// 600 - 2 * 40 = 520 units, used both as the wrapping width of the texts and as the width of the
// whole button row.
constexpr float kTextWidth = kPanelWidth - 2 * kPadding;
constexpr float kTitleFontSize = 40;
constexpr float kMessageFontSize = 32;
constexpr float kTitleGap = 24;
constexpr float kButtonGap = 44;  // between the message and the buttons
constexpr float kButtonHeight = 88;
constexpr float kButtonSpacing = 24;
constexpr float kButtonFontSize = 34;
constexpr int kPanelRadius = 28;
constexpr int kButtonRadius = 18;
constexpr float kPopSeconds = 0.4f;

// Toast layout.
constexpr float kToastFontSize = 30;
constexpr float kToastMaxTextWidth = 600;
constexpr float kToastPadX = 28;
constexpr float kToastPadY = 18;
constexpr int kToastRadius = 20;
constexpr int kToastZ = 1000;  // above every dialog
constexpr const char* kToastKey = "hostToast";

// Dialogs share this one z order, so the order in which they were added decides which is on top.
constexpr int kDialogZ = 10;

// A button's look: a rounded box with its title centred on it.
RefPtr<Node> buttonLook(float w, float h, const Color4B& color, const std::string& title, const std::string& font) {
    // The casts drop fractions: with three buttons each is 157.33 units wide and gets a box of
    // 157.
    RefPtr<Sprite> box = makeRoundedBox(static_cast<int>(w), static_cast<int>(h), kButtonRadius, color);
    if (!box) return nullptr;
    RefPtr<Label> label = Label::createWithTTF(title, font, kButtonFontSize);
    if (label) {
        label->setTextColor(hostcolors::kText);
        label->setPosition(w / 2, h / 2);
        box->addChild(label);
    }
    return box;
}

}  // namespace

// Paints the box pixel by pixel into an RGBA buffer and makes a texture of it. The colour is the
// same in every pixel and only the alpha falls off at the corners. Null for an empty size or when
// the texture could not be made.
RefPtr<Sprite> makeRoundedBox(int w, int h, int radius, const Color4B& color) {
    if (w <= 0 || h <= 0) return nullptr;
    // Half the shorter side is the largest radius that fits: a box of 100 x 30 asked for radius 20
    // gets 15. Beyond that the corner circles would overlap.
    radius = std::clamp(radius, 0, std::min(w, h) / 2);
    std::vector<uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const float r = static_cast<float>(radius);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Distance of the pixel centre from the rectangle the corners are drawn around.
            float px = x + 0.5f, py = y + 0.5f;
            // Zero between the corner centres, growing towards the edges. With w = 100 and r = 20
            // the leftmost pixel has px = 0.5 and dx = 19.5, while a pixel in the middle has 0.
            float dx = std::max({r - px, 0.0f, px - (w - r)});
            float dy = std::max({r - py, 0.0f, py - (h - r)});
            // The added half gives a smooth edge one pixel wide. With r = 20 a distance of 19.5 is
            // fully covered, 20 is half covered and 20.5 is clear. Radius 0 needs its own case,
            // because the formula would give 0.5 everywhere and leave the whole box half
            // transparent.
            float coverage = radius == 0 ? 1.0f : std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            uint8_t* p =
                &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
            p[0] = color.r;
            p[1] = color.g;
            p[2] = color.b;
            p[3] = static_cast<uint8_t>(std::lround(color.a * coverage));
        }
    }
    RefPtr<Texture> texture = Texture::createFromPixels(w, h, pixels.data(), w * 4);
    return texture ? Sprite::createWithTexture(texture) : nullptr;
}

// ---- HostDialog ----------------------------------------------------------------------------

RefPtr<HostDialog> HostDialog::create(const HostDialogSpec& request, const std::string& fontFile) {
    auto dialog = makeRef<HostDialog>();
    return dialog->initWithSpec(request, fontFile) ? dialog : nullptr;
}

// Builds from back to front: the dim layer, then the panel with its box, texts and buttons. The
// texts are made before the panel because their wrapped heights decide its height. A false return
// makes create() answer null; a title that could not be made is simply left out.
bool HostDialog::initWithSpec(const HostDialogSpec& request, const std::string& fontFile) {
    if (!Node::init()) return false;
    // A copy, because pressButton and the back key read the spec long after the caller's request
    // may be gone.
    spec_ = request;
    const Size design = Director::getInstance()->getWinSize();
    setContentSize(design);

    // The dim layer takes every touch the buttons leave, so nothing beneath hears it.
    RefPtr<LayerColor> dim = LayerColor::create(hostcolors::kDim, design.width, design.height);
    if (!dim) return false;
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        EventListenerTouchOneByOne::createShield(), dim.get());
    addChild(dim);

    if (!request.title.empty()) {
        title_ =
            Label::createWithTTF(request.title, fontFile, kTitleFontSize, Size(kTextWidth, 0), TextHAlignment::CENTER);
        if (title_) title_->setTextColor(hostcolors::kText);
    }
    message_ =
        Label::createWithTTF(request.message, fontFile, kMessageFontSize, Size(kTextWidth, 0), TextHAlignment::CENTER);
    if (!message_) return false;
    message_->setTextColor(hostcolors::kText);

    const float titleHeight = title_ ? title_->getContentSize().height + kTitleGap : 0;
    // An empty message still takes the height of one line.
    const float messageHeight = std::max(message_->getContentSize().height, kMessageFontSize);
    // With a title 40 high and a message 32 high this is 40 + (40 + 24) + 32 + 44 + 88 + 40 = 308.
    const float panelHeight = kPadding + titleHeight + messageHeight + kButtonGap + kButtonHeight + kPadding;

    panel_ = Node::create();
    panel_->setContentSize(Size(kPanelWidth, panelHeight));
    panel_->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel_->setPosition(design.width / 2, design.height / 2);
    RefPtr<Sprite> box = makeRoundedBox(static_cast<int>(kPanelWidth), static_cast<int>(std::ceil(panelHeight)),
                                        kPanelRadius, hostcolors::kPanel);
    if (!box) return false;
    box->setPosition(kPanelWidth / 2, panelHeight / 2);
    panel_->addChild(box);

    // Works downwards from the upper padding, with y growing upwards. In the 308 example top is
    // 268, the title is centred at 248, top drops to 204 and the message is centred at 188. Its
    // lower edge at 172 is then exactly padding, button and gap (40 + 88 + 44).
    float top = panelHeight - kPadding;
    if (title_) {
        title_->setPosition(kPanelWidth / 2, top - title_->getContentSize().height / 2);
        panel_->addChild(title_);
        top -= titleHeight;
    }
    message_->setPosition(kPanelWidth / 2, top - messageHeight / 2);
    panel_->addChild(message_);

    // The buttons share the width of the text, in one row.
    RefPtr<Menu> menu = Menu::create();
    if (!menu) return false;
    menu->setPosition(0, 0);
    const std::size_t n = request.buttons.size();
    // Two buttons get (520 - 24) / 2 = 248 each, centred at x = 164 and 436; a single one gets all
    // 520. Without the zero case n - 1 would wrap around and the division would be by zero.
    const float buttonWidth =
        n == 0 ? 0 : (kTextWidth - kButtonSpacing * static_cast<float>(n - 1)) / static_cast<float>(n);
    for (std::size_t i = 0; i < n; ++i) {
        const HostDialogButton& b = request.buttons[i];
        RefPtr<Node> normal =
            buttonLook(buttonWidth, kButtonHeight, b.primary ? hostcolors::kPrimaryButton : hostcolors::kButton,
                       b.title, fontFile);
        RefPtr<Node> pressed =
            buttonLook(buttonWidth, kButtonHeight, b.primary ? hostcolors::kPrimaryPressed : hostcolors::kButtonPressed,
                       b.title, fontFile);
        if (!normal) return false;
        // The callback holds a plain pointer: the dialog owns the item, so a counted reference
        // back to the dialog would keep both alive for good.
        RefPtr<MenuItemSprite> item = MenuItemSprite::create(normal, pressed, [this, i](Ref*) { pressButton(i); });
        if (!item) return false;
        item->setPosition(kPadding + buttonWidth / 2 + static_cast<float>(i) * (buttonWidth + kButtonSpacing),
                          kPadding + kButtonHeight / 2);
        menu->addChild(item);
        // Same order as spec_.buttons, so one index serves both lists.
        buttons_.push_back(item);
    }
    panel_->addChild(menu);
    addChild(panel_);

    panel_->setScale(0);
    panel_->runAction(EaseBackOut::create(ScaleTo::create(kPopSeconds, 1)));
    return true;
}

std::vector<std::string> HostDialog::getButtonTitles() const {
    std::vector<std::string> titles;
    for (const auto& b : spec_.buttons) titles.push_back(b.title);
    return titles;
}

MenuItem* HostDialog::getButton(std::size_t index) const {
    return index < buttons_.size() ? buttons_[index].get() : nullptr;
}

// Follows the panel's current scale: at the start of the pop every centre falls on the middle of
// the panel, and the values settle when the scaling ends. An index out of range gives the zero
// point.
Vec2 HostDialog::getButtonCenter(std::size_t index) const {
    MenuItem* item = getButton(index);
    if (!item) return Vec2();
    const Size s = item->getContentSize();
    return item->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

void HostDialog::pressButton(std::size_t index) {
    if (index >= spec_.buttons.size()) return;
    // close() may drop the last other reference to this dialog, so this one keeps it alive until
    // the action has returned.
    RefPtr<HostDialog> keep(this);
    const HostDialogButton button = spec_.buttons[index];
    logf("desktop host: %s dialog: %s", spec_.name.c_str(), button.title.c_str());
    // Closing comes first, so an action that opens another dialog or looks for the top one no
    // longer finds this one.
    if (button.closesDialog) close();
    if (button.action) button.action();
}

void HostDialog::close() {
    if (getParent()) removeFromParent();
}

// ---- HostOverlay ---------------------------------------------------------------------------

RefPtr<HostOverlay> HostOverlay::create(const std::string& fontFile) {
    auto overlay = makeRef<HostOverlay>();
    return overlay->initWithFont(fontFile) ? overlay : nullptr;
}

bool HostOverlay::initWithFont(const std::string& fontFile) {
    if (!Node::init()) return false;
    fontFile_ = fontFile;
    setContentSize(Director::getInstance()->getWinSize());
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode key, Event* e) {
        if (key == KeyCode::KEY_BACK) onBackKey(true, e);
    };
    keys->onKeyReleased = [this](KeyCode key, Event* e) {
        if (key == KeyCode::KEY_BACK) onBackKey(false, e);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

// Pairs each release with its press through backTaken_. If a dialog opens between the two, the
// release still goes to the game and the dialog stays. If the dialog disappears between them, the
// release is swallowed and closes nothing unless another dialog is on top.
void HostOverlay::onBackKey(bool pressed, Event* event) {
    HostDialog* top = getTopDialog();
    if (pressed) {
        backTaken_ = top != nullptr;
        if (backTaken_) event->stopPropagation();
        return;
    }
    // The release belongs to whoever had the press: a press made while a dialog was open
    // closes it now and does not reach the game.
    if (!backTaken_) return;
    backTaken_ = false;
    event->stopPropagation();
    if (top && top->getSpec().backCloses) {
        logf("desktop host: %s dialog: back key", top->getDialogName().c_str());
        top->close();
    }
}

void HostOverlay::showToast(const std::string& text) {
    if (toast_) {
        toast_->removeFromParent();
        toast_.reset();
    }
    // The old toast's timer must go too. Otherwise a toast shown 1.5 seconds after another would
    // vanish after half a second instead of two.
    unschedule(kToastKey);
    toastText_ = text;
    RefPtr<Label> label = Label::createWithTTF(text, fontFile_, kToastFontSize);
    if (!label) return;
    // Short text keeps its own width. Wrapping has to happen before the size is read below, since
    // it changes both width and height.
    if (label->getContentSize().width > kToastMaxTextWidth) {
        label->setDimensions(kToastMaxTextWidth, 0);
        label->setHorizontalAlignment(TextHAlignment::CENTER);
    }
    label->setTextColor(hostcolors::kText);
    const Size textSize = label->getContentSize();
    // A text of 200 x 30 gets a box of 256 x 66.
    const int w = static_cast<int>(std::ceil(textSize.width + 2 * kToastPadX));
    const int h = static_cast<int>(std::ceil(std::max(textSize.height, kToastFontSize) + 2 * kToastPadY));
    RefPtr<Sprite> box = makeRoundedBox(w, h, kToastRadius, hostcolors::kToastBox);
    if (!box) return;
    label->setPosition(w / 2.0f, h / 2.0f);
    box->addChild(label);
    box->setPosition(getContentSize().width / 2, kToastY);
    toast_ = box;
    addChild(box, kToastZ);
    scheduleOnce(
        [this](float) {
            if (toast_) toast_->removeFromParent();
            toast_.reset();
            toastText_.clear();
        },
        kToastSeconds, kToastKey);
}

std::string HostOverlay::getToastText() const { return toast_ ? toastText_ : std::string(); }

// The returned pointer owns nothing: the child list holds the dialog, so it is good only while the
// dialog is open or someone else keeps a reference.
HostDialog* HostOverlay::showDialog(const HostDialogSpec& request) {
    RefPtr<HostDialog> dialog = HostDialog::create(request, fontFile_);
    if (!dialog) {
        logf("desktop host: the %s dialog could not be made", request.name.c_str());
        return nullptr;
    }
    addChild(dialog, kDialogZ);
    return dialog.get();
}

std::vector<HostDialog*> HostOverlay::getDialogs() const {
    std::vector<HostDialog*> out;
    // The toast is a child as well, and the cast filters it out.
    for (const auto& child : getChildren()) {
        if (auto* d = dynamic_cast<HostDialog*>(child.get())) out.push_back(d);
    }
    return out;
}

HostDialog* HostOverlay::getTopDialog() const {
    std::vector<HostDialog*> all = getDialogs();
    return all.empty() ? nullptr : all.back();
}

HostDialog* HostOverlay::findDialog(const std::string& name) const {
    std::vector<HostDialog*> all = getDialogs();
    // Searches from the newest back, so of two dialogs with one name the upper is found.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((*it)->getDialogName() == name) return *it;
    }
    return nullptr;
}

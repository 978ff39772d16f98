/*
 * Lays out the setup panel from the choices stored in GameData and lets the toggles themselves
 * hold the player's edits until Start. Taps only change selected indexes: the seat callback guards
 * the last human, and the face and style callbacks rewrite their whole group through markChosen.
 * onStart reads the indexes back into GameData and either starts the game or pulses the empty
 * seats. Positions are fractions of the panel's size, so the panel must exist before any of the
 * add methods runs. Closing leaves GameData as it was.
 */
#include "screens/SettingLayer.h"

#include <string>

#include "data/GameData.h"
#include "data/QBMenuItemSprite.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/ActionInstants.h"
#include "engine/ActionIntervals.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "host/calls/QBPlatformHandler.h"
#include "screens/GameTipsLayer.h"
#include "screens/OverlayParts.h"
#include "screens/SceneFlow.h"

namespace {

constexpr const char* kFont = "fonts/Redocn.ttf";
constexpr float kSectionFontSize = 45;
constexpr float kSectionLabelAnchorY = 0.35f;
const engine::Color3B kUnchosenStyleTint = engine::Color3B::GRAY;

// Pictures of one seat, by colour.
struct SeatPictures {
    const char* seat;
    const char* computerIcon;
    const char* computerCaption;
    const char* cross;
};
// The row number is the colour index passed to GameData, so green is 0, red 1, yellow 2 and blue
// 3. kSeatX is read with the same index; reorder one and the other must follow.
constexpr SeatPictures kSeatPictures[kColorCount] = {
    {"setting_player_green.png", "icon_ai_green.png", "str_ai_green.png", "icon_x_green.png"},
    {"setting_player_red.png", "icon_ai_red.png", "str_ai_red.png", "icon_x_red.png"},
    {"setting_player_yellow.png", "icon_ai_yellow.png", "str_ai_yellow.png", "icon_x_yellow.png"},
    {"setting_player_blue.png", "icon_ai_blue.png", "str_ai_blue.png", "icon_x_blue.png"},
};
constexpr float kSeatX[kColorCount] = {0.2f, 0.4f, 0.6f, 0.8f};
constexpr float kSeatY = 0.65f;
constexpr float kFaceX[4] = {0.225f, 0.41f, 0.59f, 0.775f};
constexpr float kFaceY = 0.42f;
constexpr float kStyleX[4] = {0.2f, 0.4f, 0.6f, 0.8f};
constexpr float kStyleY = 0.22f;

// Selected indexes of the face and style toggles.
constexpr unsigned kFaceUnchosen = 0, kFaceChosen = 1;
// The two groups mark the choice with opposite indexes: a chosen face is at 1, a chosen style at
// 0. Swapping the pairs in a markChosen call would show every toggle but the chosen one as
// selected.
constexpr unsigned kStyleChosen = 0, kStyleUnchosen = 1;

std::string localImg(const char* name) { return QBTextManager::getInstance()->getLocalImg(name); }

engine::RefPtr<engine::MenuItem> spriteItem(const engine::RefPtr<engine::Node>& sprite) {
    return QBMenuItemSprite::createWithSprite(sprite);
}

}  // namespace

// The atlas has to be loaded here, ahead of init, because init builds its sprites from the atlas's
// frames by name.
SettingLayer::SettingLayer() { overlay::loadAtlas(kAtlas); }

SettingLayer::~SettingLayer() {
    seatToggles_.clear();
    styleToggles_.clear();
    faceToggles_.clear();
    overlay::unloadAtlas(kAtlas, kAtlasTexture);
}

engine::RefPtr<SettingLayer> SettingLayer::create() {
    auto layer = engine::makeRef<SettingLayer>();
    return layer->init() ? layer : nullptr;
}

bool SettingLayer::init() {
    if (!Layer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    overlay::addDimLayer(this);

    panel_ = screenparts::pictureSprite(kPanelFile);
    // The panel starts one full screen width left of its resting place. On a screen 640 wide its x
    // is -320, and the slide-in adds 640 to bring it to 320, the middle.
    panel_->setPosition(-0.5f * win.width, 0.5f * win.height);
    addChild(panel_);
    const engine::Size p = panel_->getContentSize();

    auto frame = overlay::frameSprite("setting_inner_frame.png");
    frame->setPosition(0.49f * p.width, 0.5f * p.height);
    panel_->addChild(frame);

    auto title = overlay::frameSprite(localImg("str_setting_title.png"));
    title->setPosition(0.5f * p.width, 0.9f * p.height);
    panel_->addChild(title);

    auto menu = engine::Menu::create();
    // With the menu at the panel's origin, its children can use the same panel fractions as the
    // sprites added to the panel directly.
    menu->setPosition(0, 0);
    panel_->addChild(menu, kMenuZOrder);

    auto close = overlay::glowButton("btn_setting_close.png", "setting_close_glow.png", "",
                                     [this](engine::Ref* sender) { onClose(sender); });
    close->setPosition(0.86f * p.width, 0.91f * p.height);
    menu->addChild(close);

    auto start = overlay::glowButton(localImg("btn_setting_start.png"), "setting_btn_glow.png", "",
                                     [this](engine::Ref* sender) { onStart(sender); });
    start->setPosition(0.5f * p.width, 0.09f * p.height);
    start->setFocusPriority(kMainButtonFocusPriority);
    menu->addChild(start);

    addSectionLabel("setting_role", 0.1f, 0.78f);
    addSeatToggles(menu.get());

    addSectionLabel("setting_fly_num", 0.1f, 0.5f);
    // The strip goes into the panel itself, below the menu's z-order, so the face toggles are
    // drawn over it although it is added after the menu.
    auto faceBackground = overlay::frameSprite("fly_number_bg.png");
    faceBackground->setPosition(0.5f * p.width, 0.42f * p.height);
    panel_->addChild(faceBackground);
    addFaceToggles(menu.get());

    addSectionLabel("setting_plane", 0.1f, 0.31f);
    addStyleToggles(menu.get());

    panel_->runAction(engine::MoveBy::create(kSlideInDuration, engine::Vec2(win.width, 0)));

    overlay::swallowAllTouches(this);

    // The prompt becomes a child of the running scene and not of this layer, so it neither slides
    // with the panel nor leaves when the layer is removed. Without a running scene the new prompt
    // is simply released.
    if (GameData::getInstance()->getHaveInCompleteGame()) {
        if (auto prompt = GameTipsLayer::create()) {
            if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
                scene->addChild(prompt, kResumePromptZOrder);
            }
        }
    }

    setTag(kKeyBackTag);
    return true;
}

void SettingLayer::addSectionLabel(const char* name, float x, float y) {
    const engine::Size p = panel_->getContentSize();
    auto label =
        engine::Label::createWithTTF(QBTextManager::getInstance()->getStringByName(name), kFont, kSectionFontSize);
    // A label that cannot be made is left out; the rest of the screen does not depend on it.
    if (!label) return;
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    // Anchored a little below its middle, so that the label stands clear of the row it names
    // (at 375 x 667 the launch faces' strip came within four pixels of its label).
    label->setAnchorPoint(engine::Vec2(0, kSectionLabelAnchorY));
    label->setPosition(x * p.width, y * p.height);
    panel_->addChild(label);
}

void SettingLayer::addSeatToggles(engine::Node* menu) {
    const engine::Size p = panel_->getContentSize();
    GameData* data = GameData::getInstance();
    for (int i = 0; i < kColorCount; ++i) {
        const SeatPictures& pics = kSeatPictures[i];

        auto human = overlay::frameSprite(pics.seat);

        auto computer = overlay::frameSprite(pics.computerIcon);
        auto caption = overlay::frameSprite(localImg(pics.computerCaption));
        const engine::Size icon = computer->getContentSize();
        // The caption is a child of the icon, so its place is measured in the icon's size: centred
        // across, a tenth of the way up.
        caption->setPosition(0.5f * icon.width, 0.1f * icon.height);
        computer->addChild(caption);

        // The empty look reuses the person's seat picture and lays the cover and then the coloured
        // cross over it, in that order, so the cross ends on top.
        auto empty = overlay::frameSprite(pics.seat);
        overlay::addAtCentre(empty.get(), overlay::frameSprite("setting_player_cover.png"));
        overlay::addAtCentre(empty.get(), overlay::frameSprite(pics.cross));

        // The order human, computer, empty must match the values of PlayerType: the stored type is
        // used as the selected index below, and onStart casts the index back to a type.
        auto toggle =
            engine::MenuItemToggle::createWithCallback([this](engine::Ref* sender) { onChoosePlayer(sender); },
                                                       spriteItem(human), spriteItem(computer), spriteItem(empty));
        if (!toggle) continue;
        toggle->setPosition(kSeatX[i] * p.width, kSeatY * p.height);
        menu->addChild(toggle);
        seatToggles_.push_back(toggle);
        toggle->setSelectedIndex(static_cast<unsigned>(data->getPlayerTypeOnBoard(i)));
    }
}

void SettingLayer::addFaceToggles(engine::Node* menu) {
    const engine::Size p = panel_->getContentSize();
    for (int j = 0; j < 4; ++j) {
        auto hidden = spriteItem(overlay::frameSprite(kFacePictures[j]));
        // Transparent and not left out: the unchosen item keeps the size of the picture, so the
        // toggle can still be tapped where nothing shows.
        hidden->setOpacity(0);
        auto shown = spriteItem(overlay::frameSprite(kFacePictures[j]));
        auto toggle = engine::MenuItemToggle::createWithCallback(
            [this](engine::Ref* sender) { onChooseFlyNumber(sender); }, hidden, shown);
        if (!toggle) continue;
        // The tag is how the shared callback learns which of the four toggles was tapped.
        toggle->setTag(j);
        toggle->setPosition(kFaceX[j] * p.width, kFaceY * p.height);
        menu->addChild(toggle);
        faceToggles_.push_back(toggle);
    }
    // Shows the stored choice once all toggles are in the list. A stored value of 2 puts toggles
    // 0, 1 and 3 at index 0 and toggle 2 at index 1.
    markChosen(faceToggles_, GameData::getInstance()->getFlyNumber(), kFaceChosen, kFaceUnchosen);
}

void SettingLayer::addStyleToggles(engine::Node* menu) {
    const engine::Size p = panel_->getContentSize();
    for (int k = 0; k < 4; ++k) {
        const std::string picture = "plane_" + std::to_string(k) + ".png";
        auto own = spriteItem(overlay::frameSprite(picture));
        auto grey = spriteItem(overlay::frameSprite(picture));
        // Both looks use the same picture; only the tint tells them apart, so the chosen style is
        // the one in its own colours.
        grey->setColor(kUnchosenStyleTint);
        auto toggle = engine::MenuItemToggle::createWithCallback([this](engine::Ref* sender) { onChoosePlane(sender); },
                                                                 own, grey);
        if (!toggle) continue;
        toggle->setTag(k);
        toggle->setPosition(kStyleX[k] * p.width, kStyleY * p.height);
        menu->addChild(toggle);
        styleToggles_.push_back(toggle);
    }
    markChosen(styleToggles_, GameData::getInstance()->getPlaneStyle(), kStyleChosen, kStyleUnchosen);
}

// Switches the whole group off first and then one toggle on, so an earlier choice cannot linger.
// An index outside the list, such as -1 or 4 with four toggles, marks none; the sign is tested
// before the cast to an unsigned type.
void SettingLayer::markChosen(const std::vector<engine::RefPtr<engine::MenuItemToggle>>& toggles, int chosen,
                              unsigned on, unsigned off) {
    for (const auto& toggle : toggles) toggle->setSelectedIndex(off);
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < toggles.size()) toggles[chosen]->setSelectedIndex(on);
}

void SettingLayer::onClose(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    slideRemove();
}

void SettingLayer::KeyBackHandler() {
    SoundEngine::getInstance()->playButtonEffect();
    slideRemove();
}

// The tapped toggle has already advanced, so the count describes the seats after the tap. If seat
// 0 was the only human, the tap moved it to computer, the count is 0, and the sender is put back
// to human. That undoes the right seat, since only a seat leaving human can take the count from
// one to zero.
void SettingLayer::onChoosePlayer(engine::Ref* sender) {
    int humans = 0;
    for (const auto& toggle : seatToggles_) humans += toggle->getSelectedIndex() == PLAYER_TYPE_HUMAN;
    if (humans >= 1) {
        SoundEngine::getInstance()->playGameEffect(SoundEngine::kEffectButton);
        return;
    }
    QBPlatformHandler::showToast(QBTextManager::getInstance()->getStringByName("least_one_player"));
    if (auto* toggle = dynamic_cast<engine::MenuItemToggle*>(sender)) toggle->setSelectedIndex(PLAYER_TYPE_HUMAN);
    SoundEngine::getInstance()->playGameEffect(SoundEngine::kEffectAlert);
}

// A tap also advances the toggle by itself, so tapping the chosen face would switch it off.
// Rewriting the group repairs this: face 2 goes from 1 to 0 by the tap and back to 1 through
// markChosen, while the others are set to 0.
void SettingLayer::onChooseFlyNumber(engine::Ref* sender) {
    SoundEngine::getInstance()->playButtonEffect();
    if (auto* toggle = dynamic_cast<engine::Node*>(sender)) chooseFlyNumber(toggle->getTag());
}

// Works like the face callback with the indexes reversed: tapping the chosen style moves it to 1,
// and markChosen returns it to 0.
void SettingLayer::onChoosePlane(engine::Ref* sender) {
    SoundEngine::getInstance()->playButtonEffect();
    if (auto* toggle = dynamic_cast<engine::Node*>(sender)) choosePlane(toggle->getTag());
}

void SettingLayer::chooseFlyNumber(int index) { markChosen(faceToggles_, index, kFaceChosen, kFaceUnchosen); }

void SettingLayer::choosePlane(int index) { markChosen(styleToggles_, index, kStyleChosen, kStyleUnchosen); }

// The choices are stored before the seats are counted, so a refused Start has already written
// style, faces and seats to GameData.
void SettingLayer::onStart(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    GameData* data = GameData::getInstance();
    // The position in the list is the style's value. If no toggle is marked, the setter is not
    // called and GameData keeps its former style; the face loop below follows the same rule.
    for (std::size_t k = 0; k < styleToggles_.size(); ++k) {
        if (styleToggles_[k]->getSelectedIndex() == kStyleChosen) {
            data->setPlaneStyle(static_cast<PlaneStyle>(k));
            break;
        }
    }
    for (std::size_t j = 0; j < faceToggles_.size(); ++j) {
        if (faceToggles_[j]->getSelectedIndex() == kFaceChosen) {
            data->setFlyNumber(static_cast<FlyNumber>(j));
            break;
        }
    }
    // Counts people and computers alike: one human and one computer give 2 and start the game,
    // while one human and three empty seats give 1 and are refused.
    int occupied = 0;
    for (std::size_t i = 0; i < seatToggles_.size(); ++i) {
        const auto type = static_cast<PlayerType>(seatToggles_[i]->getSelectedIndex());
        data->setPlayerTypeOnBoard(static_cast<int>(i), type);
        occupied += type != PLAYER_TYPE_NONE;
    }
    if (occupied >= 2) {
        SceneFlow::startGame();
        return;
    }
    SoundEngine::getInstance()->playGameEffect(SoundEngine::kEffectAlert);
    QBPlatformHandler::showToast(QBTextManager::getInstance()->getStringByName("need_two_players"));
    pulseEmptySeats();
}

void SettingLayer::pulseEmptySeats() {
    for (const auto& toggle : seatToggles_) {
        if (toggle->getSelectedIndex() != PLAYER_TYPE_NONE) continue;
        // A second refusal may come while a seat is still pulsing. The old action is stopped and
        // the scale reset, so that two pulses never work on one seat and the new one starts from
        // full size.
        toggle->stopActionByTag(kSeatHintTag);
        toggle->setScale(1.0f);
        // Each beat grows for 0.15 s and shrinks for 0.15 s, so two beats take 0.6 s and leave the
        // seat at scale 1.
        auto beat = engine::Sequence::create(engine::ScaleTo::create(kSeatHintHalf, kSeatHintScale),
                                             engine::ScaleTo::create(kSeatHintHalf, 1.0f));
        auto pulse = engine::Repeat::create(beat, kSeatHintBeats);
        pulse->setTag(kSeatHintTag);
        toggle->runAction(pulse);
    }
}

// The move is relative, the reverse of the slide-in: from a resting x of 320 on a screen 640 wide
// it ends at -320. Removal is the last step of the sequence, because removing the layer at once
// would take the panel away before it could slide.
void SettingLayer::slideRemove() {
    const float width = engine::Director::getInstance()->getWinSize().width;
    panel_->runAction(engine::Sequence::create(engine::MoveBy::create(kSlideOutDuration, engine::Vec2(-width, 0)),
                                               engine::CallFunc::create([this]() { removeSelf(); })));
}

// The parent may hold the last reference, so no member should be touched after this call.
void SettingLayer::removeSelf() { removeFromParent(); }

// SettingLayer: the new-game setup screen.
//
// A full-screen overlay over whatever scene runs. For each colour the player chooses whether the
// seat is a person's, the computer's or empty; which die faces launch an aeroplane (FlyNumber);
// and which of four aeroplane styles is used (PlaneStyle). The panel slides in from the left in
// 0.3 s and out again in 0.2 s (close button, back key). Start writes the choices into GameData
// and, with at least two occupied seats, replaces the running scene with a new game scene. When
// an incomplete game is stored, building the screen puts the resume prompt (GameTipsLayer) into
// the running scene at z-order 2, above the setup screen.
//
// Rules of the seats: the last human seat cannot be switched away (a toast "least_one_player"
// and the alert sound answer the tap), and Start needs two occupied seats (else the alert, the
// toast "need_two_players" and the empty seats pulse twice, so the refusal is seen, not only
// heard).
// Exactly one face toggle and one style toggle are chosen at any time.
//
// Lifetime: made by create() and owned by the scene it is added to (default z-order). The
// constructor loads "res/setting.plist"; the destructor drops the toggles and removes that
// atlas's frames and the texture "res/setting.png". Main thread only.
#pragma once

#include <vector>

#include "data/GameTypes.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "screens/KeyBackListener.h"

class SettingLayer : public engine::Layer, public KeyBackListener {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Picture atlas of the screen and its texture.
    static constexpr const char* kAtlas = "res/setting.plist";
    static constexpr const char* kAtlasTexture = "res/setting.png";
    // The panel picture every widget sits on.
    static constexpr const char* kPanelFile = "res/bgs/setting_bg.png";
    // Slide in (by one screen width to the right) and out (back again).
    static constexpr float kSlideInDuration = 0.3f;
    static constexpr float kSlideOutDuration = 0.2f;
    // Z-order at which the resume prompt is added to the running scene.
    static constexpr int kResumePromptZOrder = 2;
    // Z-order of the menu holding the buttons and toggles, inside the panel.
    static constexpr int kMenuZOrder = 2;
    // The pulse of the empty seats when Start is refused: its action tag, the scale it grows to,
    // the seconds of each half and how often it beats.
    static constexpr int kSeatHintTag = 0x5EA7;
    static constexpr float kSeatHintScale = 1.15f;
    static constexpr float kSeatHintHalf = 0.15f;
    static constexpr unsigned kSeatHintBeats = 2;

    // The built screen, or nothing when the layer initialisation fails.
    static engine::RefPtr<SettingLayer> create();
    bool init() override;

    // Close button: button sound, then slideRemove.
    void onClose(engine::Ref* sender);
    // Start button: stores the choices; starts a game with two occupied seats, else the alert,
    // the toast and the pulse of the empty seats.
    void onStart(engine::Ref* sender);
    // Callback of every seat toggle, run after the toggle has advanced.
    void onChoosePlayer(engine::Ref* sender);
    // Callbacks of the face and style toggles; the toggle's tag is its index.
    void onChooseFlyNumber(engine::Ref* sender);
    void onChoosePlane(engine::Ref* sender);
    // The same choices for a given index, without a sound.
    void chooseFlyNumber(int index);
    void choosePlane(int index);
    // Slides the panel out, then removes the layer.
    void slideRemove();
    void removeSelf();
    // Back key: button sound, then slideRemove.
    void KeyBackHandler() override;

    // ---- Inspection ---------------------------------------------------------------------
    engine::Sprite* getPanel() const { return panel_.get(); }
    // Index = colour; selected index = PlayerType.
    const std::vector<engine::RefPtr<engine::MenuItemToggle>>& getSeatToggles() const { return seatToggles_; }
    // Index = PlaneStyle; selected index 0 marks the chosen style.
    const std::vector<engine::RefPtr<engine::MenuItemToggle>>& getStyleToggles() const { return styleToggles_; }
    // Index = FlyNumber; selected index 1 marks the chosen value.
    const std::vector<engine::RefPtr<engine::MenuItemToggle>>& getFaceToggles() const { return faceToggles_; }

    // Launch-face picture of each FlyNumber value.
    static constexpr const char* kFacePictures[4] = {"fly_135.png", "fly_246.png", "fly_56.png", "fly_6.png"};

protected:
    SettingLayer();
    ~SettingLayer() override;

private:
    // Builds the four seat toggles (step by step as the screen is laid out).
    void addSeatToggles(engine::Node* menu);
    void addFaceToggles(engine::Node* menu);
    void addStyleToggles(engine::Node* menu);
    // Pulses every empty seat (the hint of a refused Start).
    void pulseEmptySeats();
    // Adds a white section label of the localized text `name` at the panel fraction (x, y).
    void addSectionLabel(const char* name, float x, float y);
    // Sets toggle `chosen` of `toggles` to `on` and every other to `off`.
    static void markChosen(const std::vector<engine::RefPtr<engine::MenuItemToggle>>& toggles, int chosen, unsigned on,
                           unsigned off);

    engine::RefPtr<engine::Sprite> panel_;
    std::vector<engine::RefPtr<engine::MenuItemToggle>> seatToggles_;
    std::vector<engine::RefPtr<engine::MenuItemToggle>> styleToggles_;
    std::vector<engine::RefPtr<engine::MenuItemToggle>> faceToggles_;
};

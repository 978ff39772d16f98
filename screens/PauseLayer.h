// PauseLayer: the dialog over a paused game offering Continue, Restart and Home.
//
// The game screen builds it, adds it to the running scene and pauses the board. Close, Continue
// and the back key resume the board and remove the dialog. Home stores the board's snapshot as
// the saved incomplete game and returns to a new menu scene. Restart clears the saved game and
// returns to a new menu scene with the setup screen open (and so without the resume prompt).
// Building the dialog asks the host to show an interstitial first.
//
// Lifetime: made by create() and owned by the scene it is added to. It loads no atlas: its
// frames come from the "pause" atlas the game scene holds. Main thread only.
#pragma once

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "screens/KeyBackListener.h"

class PauseLayer : public engine::Layer, public KeyBackListener {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // The panel picture.
    static constexpr const char* kPanelFile = "res/bgs/pause_bg.png";

    static engine::RefPtr<PauseLayer> create();
    bool init() override;

    // Close and Continue: button sound, the board resumes, the dialog goes.
    void onClose(engine::Ref* sender);
    void onContinue(engine::Ref* sender);
    // Home: button sound, the game stored, a new menu scene.
    void onHome(engine::Ref* sender);
    // Restart: button sound, the saved game cleared, a new menu scene with the setup screen.
    void onRestart(engine::Ref* sender);
    // Back key: exactly onClose.
    void KeyBackHandler() override;

    // The dialog panel (what pops in).
    engine::Sprite* getPanel() const { return panel_; }

protected:
    PauseLayer() = default;

private:
    engine::Sprite* panel_ = nullptr;  // child of this layer
};

// GameTipsLayer: the resume prompt, offering to continue the stored incomplete game or to start
// a new one.
//
// The setup screen builds it while it is built itself and adds it to the running scene at
// z-order 2, above itself. Continue replaces the scene with a new game scene, which restores the
// saved game (still reported by GameData). New game and the back key clear the saved game and
// remove only the prompt, leaving the setup screen beneath in use.
//
// Lifetime: made by create() and owned by the scene it is added to. The constructor loads
// "res/prompt.plist"; the destructor removes its frames and the texture "res/prompt.png".
// Main thread only.
#pragma once

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "screens/KeyBackListener.h"

class GameTipsLayer : public engine::Layer, public KeyBackListener {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static engine::RefPtr<GameTipsLayer> create();
    bool init() override;

    // Continue button: button sound, then startGame.
    void onContinue(engine::Ref* sender);
    // Replaces the running scene with a new game scene (the saved game is restored there).
    void startGame();
    // New-game button: button sound, the saved game cleared, the prompt removed.
    void onNewGame(engine::Ref* sender);
    // Back key: exactly onNewGame.
    void KeyBackHandler() override;

    // The dialog panel (what pops in).
    engine::Sprite* getPanel() const { return panel_; }

protected:
    GameTipsLayer();
    ~GameTipsLayer() override;

private:
    engine::Sprite* panel_ = nullptr;  // child of this layer
};

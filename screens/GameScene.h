// GameScene: the scene of a game; its screen is the GameLayer singleton, with the help screen
// over it while the player has not been guided yet.
//
// Construction loads the atlases "res/game.plist", "res/prompt.plist" and "res/pause.plist";
// destruction removes the frames of "res/game.plist", the texture "res/game.png", the frames of
// "res/prompt.plist" and "res/pause.plist", the textures "res/prompt.png" and "res/pause.png", and
// then releases the GameLayer singleton (and with it the board), so every new game scene gets a
// fresh game screen. Entering the scene stops the background music.
//
// Lifetime: made by the setup screen's Start and the resume prompt's Continue; released when the
// menu scene replaces it. At most one exists at a time. Main thread only.
#pragma once

#include "engine/Ref.h"
#include "screens/AppScene.h"

class GameLayer;

class GameScene : public AppScene {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static engine::RefPtr<GameScene> create();
    // Adds GameLayer::getInstance() as the first child, a HelpLayer over it when not guided,
    // and stops the background music.
    bool init() override;

    // The game screen this scene hosts.
    GameLayer* getGameLayer() const { return gameLayer_; }

protected:
    GameScene();
    ~GameScene() override;

private:
    GameLayer* gameLayer_ = nullptr;  // the singleton, a child of the scene
};

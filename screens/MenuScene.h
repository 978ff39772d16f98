// MenuScene: the scene of the main menu; its one screen is a MenuLayer.
//
// Construction loads the atlas "res/mainmenu.plist" into the sprite-frame cache; destruction
// removes its frames and then the texture "res/mainmenu.png".
//
// Lifetime: made by the splash scene, the pause screen (Home, Restart) and the game-over screen
// (Home), and run in place of the scene before; released when replaced. Main thread only.
#pragma once

#include "engine/Ref.h"
#include "screens/AppScene.h"

class MenuLayer;

class MenuScene : public AppScene {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static constexpr const char* kAtlas = "res/mainmenu.plist";
    static constexpr const char* kAtlasTexture = "res/mainmenu.png";

    static engine::RefPtr<MenuScene> create();
    // Adds a MenuLayer as the first child.
    bool init() override;

    // The menu screen (null when it could not be made).
    MenuLayer* getMenuLayer() const { return menuLayer_; }

protected:
    MenuScene();
    ~MenuScene() override;

private:
    MenuLayer* menuLayer_ = nullptr;  // child of the scene
};

// SplashScene: the first scene, a health notice on white for 2 s, then the menu scene.
//
// Lifetime: made by GameApp at start and run as the first scene; released when the menu scene
// replaces it. Nothing skips it. Main thread only.
#pragma once

#include "engine/Ref.h"
#include "screens/AppScene.h"

class SplashScene : public AppScene {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // How long the notice shows.
    static constexpr float kSplashSeconds = 2.0f;
    static constexpr const char* kFontFile = "fonts/Redocn.ttf";
    static constexpr const char* kTitle = "健康游戏忠告";
    static constexpr const char* kBody =
        "抵制不良游戏，拒绝盗版游戏。\n\n注意自我保护，谨防受骗上当。\n\n适度游戏益脑，沉迷游戏伤身。\n\n合理安排时间，"
        "享受健康生活。";

    static engine::RefPtr<SplashScene> create();
    // White background, the title and the body, and the 2 s delay before splashEndCallback.
    bool init() override;
    // Replaces the running scene with a new MenuScene.
    void splashEndCallback();

protected:
    SplashScene() = default;
};

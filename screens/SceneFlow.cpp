/*
 * Routes scene changes through replaceable hooks, so overlays need not know how the game or menu
 * scene is built. A new scene is built completely before the running one is replaced, which lets a
 * failed build leave the old scene in place.
 */
#include "screens/SceneFlow.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "screens/SettingLayer.h"

namespace SceneFlow {

namespace {

// A local static is made at first use, so the hooks exist whenever setHooks is first called.
Hooks& hooks() {
    static Hooks h;
    return h;
}

void replaceWith(const engine::RefPtr<engine::Scene>& scene, const char* what) {
    if (!scene) {
        engine::logf("SceneFlow: the %s could not be built; the scene stays", what);
        return;
    }
    engine::Director::getInstance()->replaceScene(scene);
}

engine::RefPtr<engine::Scene> build(const std::function<engine::RefPtr<engine::Scene>()>& maker) {
    return maker ? maker() : nullptr;
}

}  // namespace

void setHooks(Hooks h) { hooks() = std::move(h); }

void startGame() { replaceWith(build(hooks().makeGameScene), "game scene"); }

void showMenu() { replaceWith(build(hooks().makeMenuScene), "menu scene"); }

void showMenuWithSetup() {
    auto menu = build(hooks().makeMenuScene);
    if (menu) {
        // Added before the scene runs, so the menu starts with the setup screen already open.
        if (auto setup = SettingLayer::create()) menu->addChild(setup);
    }
    replaceWith(menu, "menu scene");
}

void resumeGame() {
    // Calling an empty std::function would throw, hence the test.
    if (hooks().resumeGame) hooks().resumeGame();
}

void restartGame() {
    if (hooks().restartGame) hooks().restartGame();
}

}  // namespace SceneFlow

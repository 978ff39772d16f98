// SceneFlow: the scene changes and game-screen requests the overlay screens make, in one place.
//
// Every change replaces the running scene at the end of the frame, without a transition:
// startGame builds a new game scene (which starts a game from the stored settings, or restores
// the saved game), showMenu a new menu scene, showMenuWithSetup a new menu scene with a new
// setup screen added to it. resumeGame and restartGame go to the current game screen.
// Main thread only.
#pragma once

#include <functional>

#include "engine/Ref.h"
#include "engine/Scene.h"

namespace SceneFlow {

void startGame();
void showMenu();
void showMenuWithSetup();
// The game screen lets the paused board run again.
void resumeGame();
// The game screen rebuilds the board for another game with the same seats.
void restartGame();

// The scene builders and game-screen calls the functions above use. GameApp installs the real
// ones at start-up; tests install their own. A builder that is missing or gives nothing leaves the
// running scene as it is (logged); a missing call does nothing.
struct Hooks {
    std::function<engine::RefPtr<engine::Scene>()> makeGameScene;
    std::function<engine::RefPtr<engine::Scene>()> makeMenuScene;
    std::function<void()> resumeGame;
    std::function<void()> restartGame;
};
void setHooks(Hooks hooks);

}  // namespace SceneFlow

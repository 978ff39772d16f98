// AppScene: the base of the game's three scenes (splash, menu, game).
//
// It writes what a player would see change to the engine log, one line each:
//   "scene <SceneClass>"   when the scene starts running (the scene change has happened),
//   "open <LayerClass>"    when a layer is laid over the scene's own screen (setup, pause, help,
//                          prompts, house ads), also for those added before the scene started,
//   "close <LayerClass>"   when such a layer is taken off again while the scene runs.
// The scene's own screen (the children its init adds before markScreenBuilt) is not reported. Class names are the
// C++ class names of the objects.
//
// Lifetime: reference counted like every node. Main thread only.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Scene.h"

class AppScene : public engine::Scene {
public:
    using engine::Node::addChild;
    void addChild(const engine::RefPtr<engine::Node>& child, int localZOrder, int tag) override;
    void removeChild(engine::Node* child, bool cleanup = true) override;
    void onEnter() override;

    // The class name of `node` as written in the log ("SettingLayer").
    static std::string classNameOf(const engine::Node& node);

protected:
    AppScene() = default;
    // Called by init once the scene's own screen is in place: the children added so far are
    // that screen and are not reported as opened.
    void markScreenBuilt() { screenChildren_ = getChildrenCount(); }

private:
    std::size_t screenChildren_ = 0;  // children that make up the scene's own screen
};

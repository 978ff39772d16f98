#include "screens/AppScene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/Log.h"

std::string AppScene::classNameOf(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

void AppScene::addChild(const engine::RefPtr<engine::Node>& child, int localZOrder, int tag) {
    // A child that already has a parent is refused by the node; only real additions count.
    // Before the scene runs nothing is written: onEnter reports what is there by then.
    const bool adding = child && !child->getParent();
    engine::Scene::addChild(child, localZOrder, tag);
    if (adding && child->getParent() == this && isRunning()) engine::logLine("open " + classNameOf(*child));
}

void AppScene::removeChild(engine::Node* child, bool cleanup) {
    const bool ours = child && child->getParent() == this;
    const std::string name = ours ? classNameOf(*child) : std::string();
    engine::Scene::removeChild(child, cleanup);
    if (ours && isRunning()) engine::logLine("close " + name);
}

void AppScene::onEnter() {
    engine::logLine("scene " + classNameOf(*this));
    // Layers laid over the scene before it started (the game scene's help, the setup screen the
    // pause screen's Restart puts over a new menu) are reported now, in child order.
    const auto& children = getChildren();
    for (std::size_t i = screenChildren_; i < children.size(); ++i) {
        engine::logLine("open " + classNameOf(*children[i]));
    }
    engine::Scene::onEnter();
}

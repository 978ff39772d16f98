/*
 * Finds the tagged overlay afresh at each back key, so overlays need not register or unregister
 * anywhere.
 */
#include "screens/KeyBackListener.h"

#include "engine/Director.h"
#include "engine/Scene.h"

KeyBackListener* findKeyBackOverlay(engine::Scene* scene) {
    if (!scene) return nullptr;
    // The cast crosses from the node to its second base; with no tagged child it receives null and
    // yields null.
    return dynamic_cast<KeyBackListener*>(scene->getChildByTag(kKeyBackTag));
}

bool sendKeyBackToOverlay() {
    KeyBackListener* overlay = findKeyBackOverlay(engine::Director::getInstance()->getRunningScene());
    if (!overlay) return false;
    overlay->KeyBackHandler();
    return true;
}

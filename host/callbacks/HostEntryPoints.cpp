/*
 * Passes host events on to the configuration manager, and does nothing or answers false when there
 * is no manager.
 */
#include "host/callbacks/HostEntryPoints.h"

#include <string>

#include "host/calls/QBPlatformHandler.h"
#include "promo/QBConfigManager.h"

extern "C" {

void Java_com_quillbird_playbridge_QBPlatformHandler_shareGameHandle(void*, void*, const char* text) {
    QBConfigManager* manager = QBConfigManager::getInstance();
    if (manager == nullptr) return;
    // Returning here leaves shareEnd uncalled by this function; only the plain path below reports
    // the end itself.
    if (manager->shareGame()) return;  // the game's own share handler has taken over
    const std::string shared = text ? std::string(text) : std::string();
    if (!shared.empty()) QBPlatformHandler::simpleShareGame(shared);
    // Reported even when the text was empty and nothing was handed to the host.
    manager->shareEnd(true);
}

void Java_com_quillbird_playbridge_QBPlatformHandler_commentHandle(void*, void*) {
    if (QBConfigManager* manager = QBConfigManager::getInstance()) manager->commentEnd();
}

bool Java_com_quillbird_playbridge_QBPlatformHandler_isInReview(void*, void*) {
    QBConfigManager* manager = QBConfigManager::getInstance();
    return manager != nullptr && manager->getIsInReview();
}

}  // extern "C"

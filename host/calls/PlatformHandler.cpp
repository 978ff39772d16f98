/*
 * Forwards each request to a static method of the host class, named by its method name and
 * signature string, and turns unanswered calls into defaults.
 */
#include "host/calls/PlatformHandler.h"

#include "engine/HostMethods.h"
#include "host/calls/QBPlatformHandler.h"

namespace {

engine::HostMethods& host() { return engine::HostMethods::getInstance(); }

}  // namespace

void PlatformHandler::rateAppInStore() {
    host().callStaticVoidMethod(QBPlatformHandler::kHostClassPath, "rateAppInStore", "()V");
}

void PlatformHandler::loadInterstitial() { host().callStaticVoidMethod(kHostClassPath, "loadInterstitial", "()V"); }

bool PlatformHandler::showInterstitial() {
    // A call that yields no value counts as not shown.
    return host().callStaticBooleanMethod(kHostClassPath, "showInterstitial", "()Z").value_or(false);
}

std::string PlatformHandler::getChannelId() {
    auto answer = host().callStaticStringMethod(kHostClassPath, "getChannelId", "()Ljava/lang/String;");
    // No method, or a null answer: the default channel applies.
    if (!answer || !*answer) return kDefaultChannelId;
    // The first dereference opens the call's result, the second the string inside it; both were
    // checked above.
    return **answer;
}

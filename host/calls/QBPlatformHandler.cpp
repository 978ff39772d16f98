/*
 * Forwards dialog, share, web, toast and exit requests to static methods of one host class, looked
 * up in the engine's method registry by path, name and signature. Requests taking a single string
 * share callWithText; the others spell out their own signature. Rating and share requests with
 * empty text stop here, before the registry sees them.
 */
#include "host/calls/QBPlatformHandler.h"

#include "engine/HostMethods.h"

namespace {

constexpr const char* kStringToVoid = "(Ljava/lang/String;)V";

engine::HostMethods& host() { return engine::HostMethods::getInstance(); }

// Calls a "(Ljava/lang/String;)V" method of the host class with one string.
void callWithText(const char* method, const std::string& text) {
    host().callStaticVoidMethod(QBPlatformHandler::kHostClassPath, method, kStringToVoid, {text});
}

}  // namespace

// The answer nests two optionals: the outer one tells whether the method was found, the inner one
// whether it returned a string. Unwrap them in that order, so that a missing method gives "1.0.0"
// and a null answer gives "".
std::string QBPlatformHandler::getAppVersion() {
    auto answer = host().callStaticStringMethod(kHostClassPath, "getAppVersion", "()Ljava/lang/String;");
    if (!answer) return kDefaultAppVersion;  // the host has no such method
    return answer->value_or(std::string());  // a null host string reads as empty
}

void QBPlatformHandler::showCommentDialog(const std::string& info) {
    if (info.empty()) return;
    callWithText("showCommentDialog", info);
}

void QBPlatformHandler::showShareDialog(const std::string& info, const std::string& url) {
    if (info.empty() || url.empty()) return;
    host().callStaticVoidMethod(kHostClassPath, "showShareDialog", "(Ljava/lang/String;Ljava/lang/String;)V",
                                {info, url});
}

void QBPlatformHandler::showWebDialog(const std::string& message, const std::string& url, bool force) {
    // The arguments follow the signature in order and type: two strings, then a boolean for the Z.
    host().callStaticVoidMethod(kHostClassPath, "showWebDialog", "(Ljava/lang/String;Ljava/lang/String;Z)V",
                                {message, url, force});
}

void QBPlatformHandler::showTipsDialog(const std::string& message) { callWithText("showTipsDialog", message); }

void QBPlatformHandler::simpleShareGame(const std::string& text) {
    if (text.empty()) return;
    callWithText("simpleShareGame", text);
}

void QBPlatformHandler::showToast(const std::string& text) { callWithText("showToast", text); }

void QBPlatformHandler::openWebUrl(const std::string& url) { callWithText("openWebUrl", url); }

void QBPlatformHandler::showExitView() { host().callStaticVoidMethod(kHostClassPath, "showExitView", "()V"); }

// The host has no game-centre service; these stay local.
void QBPlatformHandler::initGameCenter() {}
// The parameters stay unnamed because nothing reads them.
void QBPlatformHandler::submitScore(int32_t, const std::string&) {}
void QBPlatformHandler::submitScoreAndShowLB(int32_t, const std::string&) {}
void QBPlatformHandler::showLeadboard(const std::string&) {}

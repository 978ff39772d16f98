/*
 * Shows a fixed notice on a white layer and hands over to the menu through a timed action on the
 * scene itself. init builds the texts and starts the delay, and the callback at its end swaps the
 * scenes.
 */
#include "screens/SplashScene.h"

#include "engine/ActionInstants.h"
#include "engine/ActionIntervals.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "screens/MenuScene.h"

namespace {
const engine::Color4B kNoticeColour(83, 51, 38, 255);
}

engine::RefPtr<SplashScene> SplashScene::create() {
    auto scene = engine::makeRef<SplashScene>();
    return scene->init() ? scene : nullptr;
}

bool SplashScene::init() {
    if (!AppScene::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)));

    // Either label may fail to be made, for example without the font; the scene then goes on
    // without that text and the delay still runs.
    if (auto title = engine::Label::createWithTTF(kTitle, kFontFile, 38)) {
        title->setTextColor(kNoticeColour);
        title->setPosition(0.485f * win.width, 0.725f * win.height);
        addChild(title);
    }
    if (auto body = engine::Label::createWithTTF(kBody, kFontFile, 32, engine::Size(0, 0), engine::TextHAlignment::LEFT,
                                                 engine::TextVAlignment::TOP)) {
        body->setTextColor(kNoticeColour);
        body->setPosition(0.5f * win.width, 0.45f * win.height);
        addChild(body);
    }
    markScreenBuilt();

    runAction(engine::Sequence::create(engine::DelayTime::create(kSplashSeconds),
                                       engine::CallFunc::create([this] { splashEndCallback(); })));
    return true;
}

void SplashScene::splashEndCallback() {
    // The swap happens only with a finished menu scene; otherwise the notice stays on screen.
    if (auto menu = MenuScene::create()) engine::Director::getInstance()->replaceScene(menu);
}

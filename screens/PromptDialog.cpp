/*
 * Fills a caller's layer with the shared two-button dialog and hands back the panel. The caller
 * loads the atlas beforehand, resolves the label and title names, and keeps the layer alive for
 * the callbacks. Everything but the dim layer hangs on the panel, so the pop-in scales the whole
 * dialog while the dimming stays still.
 */
#include "screens/PromptDialog.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "screens/OverlayParts.h"

namespace prompt {

engine::RefPtr<engine::RichElement> messageText(int tag, const std::string& text) {
    return engine::RichElementText::create(tag, engine::Color3B::WHITE, 255, text, kFont, kMessageFontSize);
}

engine::Sprite* build(engine::Node* layer, const std::string& title, const Button& left, const Button& right,
                      const std::vector<engine::RefPtr<engine::RichElement>>& message) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    overlay::addDimLayer(layer);

    auto panel = overlay::frameSprite("prompt_bg.png");
    panel->setPosition(0.5f * win.width, 0.5f * win.height);
    layer->addChild(panel);
    const engine::Size p = panel->getContentSize();

    auto inner = overlay::frameSprite("prompt_inner_bg.png");
    inner->setPosition(0.5f * p.width, 0.6f * p.height);
    panel->addChild(inner);

    if (!title.empty()) {
        auto titleSprite = overlay::frameSprite(title);
        // The anchor at 0.3 of the height sits on the panel's top edge: a title 100 high reaches
        // 30 below the edge and 70 above it.
        titleSprite->setAnchorPoint(engine::Vec2(0.5f, 0.3f));
        titleSprite->setPosition(0.5f * p.width, p.height);
        panel->addChild(titleSprite);
    }

    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    panel->addChild(menu);
    // The two buttons mirror each other about the middle: on a panel 1000 wide they sit at x 270
    // and 730. The left one is the main button for the focus.
    auto leftItem = overlay::glowButton("btn_prompt.png", "btn_prompt_light.png", left.label, left.callback);
    leftItem->setPosition(0.27f * p.width, 0.22f * p.height);
    leftItem->setFocusPriority(kMainButtonFocusPriority);
    menu->addChild(leftItem);
    auto rightItem = overlay::glowButton("btn_prompt.png", "btn_prompt_light.png", right.label, right.callback);
    rightItem->setPosition(0.73f * p.width, 0.22f * p.height);
    menu->addChild(rightItem);

    auto text = engine::RichText::create();
    // Elements appear in the order of the vector, so the caller sets the reading order.
    for (const auto& element : message) text->pushBackElement(element);
    text->setPosition(0.5f * p.width, 0.6f * p.height);
    panel->addChild(text);

    overlay::swallowAllTouches(layer);
    overlay::popIn(panel.get());
    // A plain pointer: the layer owns the panel as its child, and the pointer lasts no longer than
    // that.
    return panel.get();
}

}  // namespace prompt

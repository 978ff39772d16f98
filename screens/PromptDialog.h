// The look shared by the game-over dialog and the resume prompt: the dimming layer, the panel
// "prompt_bg.png" centred on the screen with its inner frame, an optional title straddling the
// top edge, two buttons with localized labels, a one-line rich-text message, the touch shield
// and the pop-in. Pictures come from the "prompt" atlas, which the dialogs load themselves.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/RichText.h"
#include "engine/Sprite.h"

namespace prompt {

// Picture atlas of the two dialogs and its texture.
constexpr const char* kAtlas = "res/prompt.plist";
constexpr const char* kAtlasTexture = "res/prompt.png";
// Font and size of the message.
constexpr const char* kFont = "fonts/Redocn.ttf";
constexpr float kMessageFontSize = 60;

// One of the two buttons: its localized label picture (resolved already) and its callback.
struct Button {
    std::string label;
    engine::MenuItem::Callback callback;
};

// A text element of the message in the dialogs' font, size and colour.
engine::RefPtr<engine::RichElement> messageText(int tag, const std::string& text);

// Builds the dialog into `layer` (dim layer, panel, frame, title when `title` is not empty,
// buttons left and right, the message made of `message`, touch shield, pop-in) and returns the
// panel.
engine::Sprite* build(engine::Node* layer, const std::string& title, const Button& left, const Button& right,
                      const std::vector<engine::RefPtr<engine::RichElement>>& message);

}  // namespace prompt

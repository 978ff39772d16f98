// HelpLayer: the rules of the game as four picture pages, swiped through or stepped through with
// two arrows.
//
// The game scene opens it over a new game while the player has not been guided, and the game
// screen's help button opens it on demand. Closing it (button or back key) marks the player as
// guided and saves the game data store.
//
// Lifetime: made by create() and owned by the scene it is added to (default z-order). The
// constructor loads "res/help.plist" and the language atlas ("res/help_1.plist" for Chinese,
// "res/help_2.plist" otherwise), the latter with a picture of its own for each page (decoded when
// the page is first drawn, so only the pages seen are in memory); the destructor removes the
// frames and texture of "res/help", then the frames of the same language atlas (its texture key
// is removed too, in case something else put the whole picture in the cache). Main thread only.
#pragma once

#include <string>

#include "engine/Layer.h"
#include "engine/PageView.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "screens/KeyBackListener.h"

class HelpLayer : public engine::Layer, public KeyBackListener {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Z-order of the menu (close button and the two arrows) inside the panel: above the page
    // area, so the arrows, which overlap the page card's edges, are never hidden under it.
    static constexpr int kMenuZOrder = 1;
    static constexpr const char* kAtlas = "res/help.plist";
    static constexpr const char* kAtlasTexture = "res/help.png";
    // Language atlases of the pages: Chinese, and every other language.
    static constexpr const char* kChineseAtlas = "res/help_1.plist";
    static constexpr const char* kChineseAtlasTexture = "res/help_1.png";
    static constexpr const char* kOtherAtlas = "res/help_2.plist";
    static constexpr const char* kOtherAtlasTexture = "res/help_2.png";
    // The panel picture.
    static constexpr const char* kPanelFile = "res/bgs/help_bg.png";
    static constexpr int kPageCount = 4;

    static engine::RefPtr<HelpLayer> create();
    bool init() override;

    // Close button: button sound, guided set (when it was not), the store saved, the layer removed.
    void onClose(engine::Ref* sender);
    // Back key: exactly onClose.
    void KeyBackHandler() override;
    // Arrows: button sound, then the previous (from page 1 on) or the next page (when there is one).
    void onLeft(engine::Ref* sender);
    void onRight(engine::Ref* sender);

    engine::PageView* getPageView() const { return pageView_; }
    // The dialog panel (what pops in).
    engine::Sprite* getPanel() const { return panel_; }
    // The language atlas loaded at construction.
    const std::string& getLanguageAtlas() const { return languageAtlas_; }

protected:
    HelpLayer();
    ~HelpLayer() override;

private:
    std::string languageAtlas_;
    std::string languageTexture_;
    engine::Sprite* panel_ = nullptr;       // child of this layer
    engine::PageView* pageView_ = nullptr;  // inside the panel
};

/*
 * Ties the menu atlas to the life of the scene: the constructor loads the frames before init
 * builds the menu layer, whose sprites look them up by name. The destructor drops them again.
 */
#include "screens/MenuScene.h"

#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "screens/MenuLayer.h"

// The menu's frames are pictures of their own, decoded when first drawn (see GameScene).
MenuScene::MenuScene() {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
        kAtlas, engine::SpriteFrameCache::AtlasPicture::DrawnFrames);
}

MenuScene::~MenuScene() {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kAtlas);
    engine::TextureCache::getInstance().removeTextureForKey(kAtlasTexture);
}

engine::RefPtr<MenuScene> MenuScene::create() {
    auto scene = engine::makeRef<MenuScene>();
    return scene->init() ? scene : nullptr;
}

bool MenuScene::init() {
    if (!AppScene::init()) return false;
    // A menu layer that fails to build does not fail the scene: init still returns true and
    // menuLayer_ stays null, so callers of getMenuLayer must check it.
    if (auto layer = MenuLayer::create()) {
        menuLayer_ = layer.get();
        addChild(layer);
    }
    markScreenBuilt();
    return true;
}

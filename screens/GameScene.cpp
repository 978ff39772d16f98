#include "screens/GameScene.h"

#include "data/GameData.h"
#include "data/SoundEngine.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "screens/GameLayer.h"
#include "screens/HelpLayer.h"

namespace {
constexpr const char* kGameAtlas = "res/game.plist";
constexpr const char* kPromptAtlas = "res/prompt.plist";
constexpr const char* kPauseAtlas = "res/pause.plist";
}  // namespace

GameScene::GameScene() {
    // Each frame of the screen's atlases is a picture of its own, decoded when first drawn: the
    // frames of the other language and of what has not been shown take no memory.
    auto& frames = engine::SpriteFrameCache::getInstance();
    constexpr auto kDrawn = engine::SpriteFrameCache::AtlasPicture::DrawnFrames;
    frames.addSpriteFramesWithFile(kGameAtlas, kDrawn);
    frames.addSpriteFramesWithFile(kPromptAtlas, kDrawn);
    frames.addSpriteFramesWithFile(kPauseAtlas, kDrawn);
}

GameScene::~GameScene() {
    auto& frames = engine::SpriteFrameCache::getInstance();
    auto& textures = engine::TextureCache::getInstance();
    frames.removeSpriteFramesFromFile(kGameAtlas);
    textures.removeTextureForKey("res/game.png");
    frames.removeSpriteFramesFromFile(kPromptAtlas);
    frames.removeSpriteFramesFromFile(kPauseAtlas);
    textures.removeTextureForKey("res/prompt.png");
    textures.removeTextureForKey("res/pause.png");
    GameLayer::releaseInstance();
}

engine::RefPtr<GameScene> GameScene::create() {
    auto scene = engine::makeRef<GameScene>();
    return scene->init() ? scene : nullptr;
}

bool GameScene::init() {
    if (!AppScene::init()) return false;
    gameLayer_ = GameLayer::getInstance();
    addChild(engine::RefPtr<engine::Node>(gameLayer_));
    markScreenBuilt();
    // The rules come first until the player has closed the help screen once.
    if (!GameData::getInstance()->getGuided()) {
        if (auto help = HelpLayer::create()) addChild(help);
    }
    SoundEngine::getInstance()->stopBGM();
    return true;
}

/*
 * Makes the sprites and buttons shared by the screens and carries out the music switch. The sprite
 * builders fall back to an empty sprite, so callers can place and add the result without a null
 * check. The music switch treats index 0 as on and 1 as off, and both its building and its
 * handling depend on that order.
 */
#include "screens/ScreenParts.h"

#include "data/GameData.h"
#include "data/SoundEngine.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace screenparts {

engine::RefPtr<engine::Sprite> frameSprite(const std::string& frameName) {
    if (auto sprite = engine::Sprite::createWithSpriteFrameName(frameName)) return sprite;
    return engine::Sprite::create();
}

engine::RefPtr<engine::Sprite> pictureSprite(const std::string& fileName) {
    // Not through the texture cache: a background or panel is the biggest picture of its screen
    // and is shown by that screen only, so it leaves memory with the screen instead of staying
    // for the rest of the run (opening the screen again decodes it again).
    const std::string full = engine::FileUtils::getInstance().fullPathForFilename(fileName);
    // Both a missing file and a texture that cannot be made end at the empty sprite below; only
    // the missing file is logged here.
    if (full.empty()) {
        engine::logf("screen: picture \"%s\" not found", engine::escapeForLog(fileName).c_str());
    } else if (auto texture = engine::Texture::createDeferred(full)) {
        if (auto sprite = engine::Sprite::createWithTexture(texture)) return sprite;
    }
    return engine::Sprite::create();
}

engine::RefPtr<engine::MenuItemSprite> glowItem(const std::string& picture, const std::string& glow,
                                                engine::MenuItem::Callback callback) {
    auto normal = frameSprite(picture);
    // The same frame needs a second sprite, because a node can have only one parent and the glow
    // must belong to the pressed look alone.
    auto pressed = frameSprite(picture);
    auto light = frameSprite(glow);
    const engine::Size s = pressed->getContentSize();
    // The centre of the picture in its own coordinates: a picture of 120 by 60 puts the glow at
    // (60, 30).
    light->setPosition(s.width / 2, s.height / 2);
    pressed->addChild(light);
    return engine::MenuItemSprite::create(normal, pressed, std::move(callback));
}

engine::RefPtr<engine::MenuItemToggle> musicSwitch(const std::string& onPicture, const std::string& offPicture,
                                                   const std::string& glow, engine::MenuItem::Callback callback) {
    // The inner items take no callback of their own; the toggle's callback handles the tap. The on
    // picture comes first and so has index 0.
    auto toggle = engine::MenuItemToggle::createWithCallback(std::move(callback), glowItem(onPicture, glow, nullptr),
                                                             glowItem(offPicture, glow, nullptr));
    // The toggle starts at index 0, so only a stored "off" needs a change to match the saved
    // setting.
    if (toggle && !GameData::getInstance()->getMusicOn()) toggle->setSelectedIndex(1);
    return toggle;
}

void applyMusicSwitch(engine::Ref* sender) {
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(sender);
    if (!toggle) {
        engine::logLine("music switch: the sender is not a toggle; ignored");
        return;
    }
    SoundEngine* sound = SoundEngine::getInstance();
    // The click is requested before the settings change, while the old effect setting still
    // stands.
    sound->playButtonEffect();
    GameData* data = GameData::getInstance();
    // The toggle has already moved on when its callback runs, so the index is the new state: a tap
    // on the on picture arrives here as 1 and gives false.
    const bool on = toggle->getSelectedIndex() == 0;
    data->setMusicOn(on);
    data->setEffectOn(on);
    data->saveData();
    // The music is started or stopped only after the new setting is in GameData and saved, so the
    // sound engine is called with the stored state already up to date.
    if (data->getMusicOn()) {
        sound->playBGM(true);
    } else {
        sound->stopBGM();
    }
}

}  // namespace screenparts

// The new-game setup screen: seats, launch faces and styles, Start, the slide in and out, the
// resume prompt it brings up, the back key, the touch shield and its atlas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <algorithm>

#include "data/GameData.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Language.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "screens/GameTipsLayer.h"
#include "screens/KeyBackListener.h"
#include "screens/SettingLayer.h"
#include "tests/screens/OverlayTestSupport.h"

namespace {

using engine::RefPtr;
constexpr PlayerType H = PLAYER_TYPE_HUMAN;
constexpr PlayerType C = PLAYER_TYPE_COMPUTER;
// E stands for an empty seat. The short names let a row of the case tables read as a board, in the
// order green, red, yellow, blue.
constexpr PlayerType E = PLAYER_TYPE_NONE;
const std::string kButton = SoundEngine::kEffectButton;
const std::string kAlert = SoundEngine::kEffectAlert;

// Shared helpers for the setup screen's tests. open() waits two frames longer than the slide-in
// and, through showLayer(), clears the records, so the sounds and host calls a test sees are those
// it caused itself.
class SettingLayerTest : public overlaytest::OverlayFixture {
protected:
    // Builds the screen over the running scene and lets it slide in.
    SettingLayer* open() { return showLayer(SettingLayer::create(), SettingLayer::kSlideInDuration + 0.04f); }
    // The meaning of an index depends on the group. A seat shows 0 for human, 1 for computer and 2
    // for empty; a face shows 1 when chosen; a style shows 0 when chosen.
    static std::vector<unsigned> indexes(const std::vector<RefPtr<engine::MenuItemToggle>>& toggles) {
        std::vector<unsigned> out;
        out.reserve(toggles.size());
        for (const auto& t : toggles) out.push_back(t->getSelectedIndex());
        return out;
    }
    static std::vector<unsigned> seatIndexes(const SettingLayer* layer) { return indexes(layer->getSeatToggles()); }
    SettingLayer* setupInScene() const { return scene()->getChildByTag<SettingLayer>(kKeyBackTag); }
    GameTipsLayer* promptInScene() const { return overlay<GameTipsLayer>(); }
};

TEST_F(SettingLayerTest, EachSectionLabelStandsClearOfTheRowItNamesAtPhoneSize) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        engine::setLanguageOverride(language);
        // The text manager is released after the language changes, so the screen built next gets
        // its texts in that language.
        QBTextManager::releaseInstance();
        SettingLayer* layer = open();
        ASSERT_TRUE(layer);
        std::vector<engine::Label*> labels;
        const engine::Sprite* faces = nullptr;
        auto facesFrame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName("fly_number_bg.png");
        for (const auto& child : layer->getPanel()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) labels.push_back(label);
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            // The strip behind the faces is recognised by the picture it displays, not by its
            // place among the children, so adding other sprites to the panel does not disturb the
            // test.
            if (sprite && facesFrame && sprite->isFrameDisplayed(facesFrame.get())) faces = sprite;
        }
        // The labels are paired with the rows below by child order alone, so the panel has to add
        // them as players, faces, styles. A fourth label directly on the panel would fail here.
        ASSERT_EQ(labels.size(), 3u);
        ASSERT_NE(faces, nullptr);
        // Players above the seats, the launch faces above their strip, the styles above theirs;
        // at 375 x 667 (half the design size) at least 6 pixels apart.
        const engine::Rect rows[] = {worldRect(layer->getSeatToggles()[0].get()), worldRect(faces),
                                     worldRect(layer->getStyleToggles()[0].get())};
        for (std::size_t i = 0; i < 3; ++i) {
            const engine::Rect label = worldRect(labels[i]);
            // The y axis points up, so the gap runs from the label's lower edge down to the row's
            // upper edge. A label starting at 800 over a row ending at 786 leaves 14 design units,
            // or 7 phone pixels, and passes; a gap of 10 units gives 5 and fails. Overlap gives a
            // negative number and fails as well.
            EXPECT_GE((label.getMinY() - rows[i].getMaxY()) / 2, 6) << "label " << i;
        }
        // Takes this language's screen away before the next pass builds its own in the same scene.
        layer->removeFromParent();
    }
    engine::setLanguageOverride("en");
    QBTextManager::releaseInstance();
}

TEST_F(SettingLayerTest, ShowsTheStoredChoicesAndCarriesTheBackKeyTag) {
    // The choices are stored before open(), because the screen is expected to show what GameData
    // holds when it is built.
    setSeats(C, H, E, C);
    GameData::getInstance()->setFlyNumber(2);
    GameData::getInstance()->setPlaneStyle(3);
    SettingLayer* layer = open();
    ASSERT_TRUE(layer);
    // Computer, human, empty, computer become 1, 0, 2, 1.
    EXPECT_EQ(seatIndexes(layer), (std::vector<unsigned>{1, 0, 2, 1}));
    EXPECT_EQ(indexes(layer->getFaceToggles()), (std::vector<unsigned>{0, 0, 1, 0}));
    // Style 3 is the chosen one, so the fourth toggle alone is at 0. Faces work the other way
    // round: number 2 puts the third toggle alone at 1.
    EXPECT_EQ(indexes(layer->getStyleToggles()), (std::vector<unsigned>{1, 1, 1, 0}));
    EXPECT_EQ(layer->getTag(), kKeyBackTag);
    EXPECT_NE(dynamic_cast<KeyBackListener*>(layer), nullptr);
    // Dimmed by a black layer of alpha 140 under the panel.
    auto* dim = dynamic_cast<engine::LayerColor*>(layer->getChildren().front().get());
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getColor4B().a, 140);
    EXPECT_EQ(dim->getColor(), engine::Color3B::BLACK);
    // Nothing is written before Start.
    EXPECT_TRUE(sounds().empty());
}

TEST_F(SettingLayerTest, PanelSlidesInFromTheLeftInThreeTenths) {
    // Built by hand instead of through open(), which would already have run the slide to its end.
    auto layer = SettingLayer::create();
    ASSERT_TRUE(layer);
    scene()->addChild(layer);
    const engine::Size win = director()->getWinSize();
    engine::Sprite* panel = layer->getPanel();
    EXPECT_FLOAT_EQ(panel->getPositionX(), -0.5f * win.width);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 0.5f * win.height);
    // Eight frames of 0.02 s bring the panel somewhere between start and goal; seven more complete
    // the 0.3 s. With a window 750 wide, the panel's x goes from -375 to 375. The middle check is
    // a range, so it leaves the easing curve free.
    run(0.16f);
    EXPECT_GT(panel->getPositionX(), -0.5f * win.width);
    EXPECT_LT(panel->getPositionX(), 0.5f * win.width);
    run(0.14f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 0.5f * win.width);
}

// One tap on a seat toggle: what the seats become, the sound, and whether the toast shows.
struct SeatTapCase {
    const char* name;
    // Seat types in GameData before the screen is built, in the order setSeats() takes them.
    std::vector<PlayerType> before;
    int tapped;
    // Toggle indexes expected after the tap, not PlayerType values.
    std::vector<unsigned> after;
    bool toast;
    // googletest finds this function by argument lookup and prints the case's name in failure
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const SeatTapCase& c, std::ostream* os) { *os << c.name; }
};

class SeatTapTest : public SettingLayerTest, public ::testing::WithParamInterface<SeatTapCase> {};

// A tap moves a seat from human to computer to empty and back to human. When the board would be
// left without a human, the tapped seat becomes human instead, with a toast and the alert sound in
// place of the button sound.
TEST_P(SeatTapTest, CyclesSeatsButKeepsTheLastHuman) {
    const SeatTapCase& c = GetParam();
    setSeats(c.before[0], c.before[1], c.before[2], c.before[3]);
    SettingLayer* layer = open();
    ASSERT_TRUE(layer);
    tapNode(layer->getSeatToggles().at(c.tapped).get());
    EXPECT_EQ(seatIndexes(layer), c.after);
    if (c.toast) {
        // Fatal on purpose, since the next line reads element 0.
        ASSERT_EQ(hostCalls().size(), 1u);
        EXPECT_EQ(hostCalls()[0], "host showToast \"" + text("least_one_player") + "\"");
        // Without this check, a missing text could make both sides of the comparison above equally
        // empty and still pass.
        EXPECT_FALSE(text("least_one_player").empty());
        EXPECT_EQ(sounds(), (std::vector<std::string>{kAlert}));
    } else {
        EXPECT_EQ(hostCallCount("showToast"), 0);
        EXPECT_EQ(sounds(), (std::vector<std::string>{kButton}));
    }
    // The seats reach the store only through Start.
    EXPECT_EQ(storedSeats(), c.before);
}

// In the last case seat 0 would go from computer to empty, leaving only the computer on seat 1, so
// it is reset to human: {0, 1, 2, 2} with a toast. With four empty seats, tapping seat 3 makes it
// human at once, so no reset is needed.
INSTANTIATE_TEST_SUITE_P(
    Seats, SeatTapTest,
    ::testing::Values(SeatTapCase{"LastHumanStaysHuman", {H, C, E, E}, 0, {0, 1, 2, 2}, true},
                      SeatTapCase{"ComputerBecomesEmpty", {H, C, E, E}, 1, {0, 2, 2, 2}, false},
                      SeatTapCase{"EmptyBecomesHuman", {H, C, E, E}, 2, {0, 1, 0, 2}, false},
                      SeatTapCase{"OneOfTwoHumansBecomesComputer", {H, H, E, E}, 0, {1, 0, 2, 2}, false},
                      SeatTapCase{"FromNoSeatAtAllAHuman", {E, E, E, E}, 3, {2, 2, 2, 0}, false},
                      SeatTapCase{"NoHumanLeftAfterTheTapIsReset", {C, C, E, E}, 0, {0, 1, 2, 2}, true}),
    [](const ::testing::TestParamInfo<SeatTapCase>& p) { return std::string(p.param.name); });

// Start with a set of seats: whether a game starts, and the sounds.
struct StartCase {
    const char* name;
    std::vector<PlayerType> seats;
    // True when at least two seats are occupied, whoever sits there: {H, E, E, E} has one, {H, C,
    // E, E} has two.
    bool starts;
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class StartTest : public SettingLayerTest, public ::testing::WithParamInterface<StartCase> {};

// Runs the same steps for accepted and refused boards. The seats, face and style must reach
// GameData in both, so the checks on them stand before the branch.
TEST_P(StartTest, NeedsTwoOccupiedSeatsAndStoresTheChoices) {
    const StartCase& c = GetParam();
    setSeats(c.seats[0], c.seats[1], c.seats[2], c.seats[3]);
    SettingLayer* layer = open();
    ASSERT_TRUE(layer);
    // Change face and style so their storing is seen too.
    tapNode(layer->getFaceToggles().at(3).get());
    tapNode(layer->getStyleToggles().at(2).get());
    // Forgets the two button sounds of the taps above, leaving only what Start causes.
    clearRecords();
    // The start button is the menu's second item (after close).
    engine::Node* menu = layer->getSeatToggles().front()->getParent();
    engine::Node* start = menu->getChildren().at(1).get();
    tapNode(start);
    // Gives the director one more frame to bring in the new scene before its name is read.
    run(0.02f);
    EXPECT_EQ(storedSeats(), c.seats);
    EXPECT_EQ(GameData::getInstance()->getFlyNumber(), 3);
    EXPECT_EQ(GameData::getInstance()->getPlaneStyle(), 2);
    // After a start the old scene may be gone together with the layer, so this branch does not
    // touch the layer.
    if (c.starts) {
        EXPECT_EQ(runningSceneName(), "GameScene");
        EXPECT_EQ(sounds(), (std::vector<std::string>{kButton}));
    } else {
        EXPECT_EQ(runningSceneName(), "");
        EXPECT_EQ(setupInScene(), layer);
        EXPECT_EQ(sounds(), (std::vector<std::string>{kButton, kAlert}));
        // Seen as well as heard: a short message, and the empty seats pulse, then rest.
        EXPECT_FALSE(text("need_two_players").empty());
        EXPECT_EQ(hostCalls(), std::vector<std::string>{"host showToast \"" + text("need_two_players") + "\""});
        for (int i = 0; i < kColorCount; ++i) {
            const bool empty = c.seats[i] == E;
            // The tagged action marks a pulsing seat. For {H, E, E, E} it must be present on seats
            // 1 to 3 and absent on seat 0; an occupied seat that pulsed would fail too.
            EXPECT_EQ(layer->getSeatToggles()[i]->getActionByTag(SettingLayer::kSeatHintTag) != nullptr, empty) << i;
        }
        // Half of a half-beat puts the pulse on its way up, where the scale is above 1.
        run(SettingLayer::kSeatHintHalf / 2);
        // Seat 1 is empty in both refused cases. The fallback to seat 0 serves a case in which
        // seat 1 is taken.
        EXPECT_GT(layer->getSeatToggles()[c.seats[1] == E ? 1 : 0]->getScale(), 1.0f);
        // A beat is two halves, up and down, so this is the length of the whole hint. Together
        // with the time already run it ends past the last beat, where the toggles must be back at
        // scale 1 with the action gone.
        run(2 * SettingLayer::kSeatHintHalf * SettingLayer::kSeatHintBeats);
        for (const auto& toggle : layer->getSeatToggles()) {
            EXPECT_FLOAT_EQ(toggle->getScale(), 1.0f);
            EXPECT_EQ(toggle->getActionByTag(SettingLayer::kSeatHintTag), nullptr);
        }
    }
    // Written to memory only: a new launch still sees the defaults.
    reloadGameData();
    EXPECT_EQ(GameData::getInstance()->getFlyNumber(), 0);
}

INSTANTIATE_TEST_SUITE_P(Start, StartTest,
                         ::testing::Values(StartCase{"LoneHuman", {H, E, E, E}, false},
                                           StartCase{"LoneHumanLastSeat", {E, E, E, H}, false},
                                           StartCase{"HumanAndComputer", {H, C, E, E}, true},
                                           StartCase{"OneHumanTwoComputers", {C, H, C, E}, true},
                                           StartCase{"FourHumans", {H, H, H, H}, true}),
                         [](const ::testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

TEST_F(SettingLayerTest, SeatMadeEmptyThenStartOnlyPlaysTheAlert) {
    setSeats(H, C, E, E);
    SettingLayer* layer = open();
    ASSERT_TRUE(layer);
    tapNode(layer->getSeatToggles().at(1).get());  // computer -> empty
    // The handler is called directly with no sender, so it must work without one.
    layer->onStart(nullptr);
    run(0.02f);
    EXPECT_EQ(runningSceneName(), "");
    // The first button sound comes from the seat tap, the second from onStart() itself, followed
    // by the refusal's alert. The sound belongs to the handler, so it is heard without a tap on
    // the button.
    EXPECT_EQ(sounds(), (std::vector<std::string>{kButton, kButton, kAlert}));
    // A refused start still writes the seats: the computer that was tapped away is stored as
    // empty.
    EXPECT_EQ(storedSeats(), (std::vector<PlayerType>{H, E, E, E}));
}

// A sequence of taps on face (F) or style (S) toggles, and which one of each is chosen after it.
struct ChoiceCase {
    const char* name;
    // Each pair is a group letter and a toggle index counted from 0. The test treats every letter
    // other than 'F' as a style.
    std::vector<std::pair<char, int>> taps;
    int face;
    int style;
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class ChoiceTest : public SettingLayerTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Begins with face 1 and style 0 chosen, so a case without taps expects exactly these. Each group
// behaves like radio buttons: a tap on another toggle moves the choice, and a tap on the chosen
// one leaves it in place.
TEST_P(ChoiceTest, ExactlyOneFaceAndOneStyleStayChosen) {
    const ChoiceCase& c = GetParam();
    GameData::getInstance()->setFlyNumber(1);
    GameData::getInstance()->setPlaneStyle(0);
    SettingLayer* layer = open();
    ASSERT_TRUE(layer);
    for (const auto& [kind, index] : c.taps) {
        const auto& toggles = kind == 'F' ? layer->getFaceToggles() : layer->getStyleToggles();
        tapNode(toggles.at(index).get());
    }
    // The groups use opposite indexes, so faces start from all 0 and styles from all 1. After the
    // taps of SeveralTaps, the last face is 2 and the last style 3, giving {0, 0, 1, 0} and {1, 1,
    // 1, 0}.
    std::vector<unsigned> faces(4, 0), styles(4, 1);
    faces[c.face] = 1;
    styles[c.style] = 0;
    EXPECT_EQ(indexes(layer->getFaceToggles()), faces);
    EXPECT_EQ(indexes(layer->getStyleToggles()), styles);
    // One button sound per tap, including taps that change nothing.
    EXPECT_EQ(sounds(), std::vector<std::string>(c.taps.size(), kButton));
    // Only the chosen face is visible (the others are there but transparent).
    for (int j = 0; j < 4; ++j) {
        const engine::MenuItem* shown = layer->getFaceToggles()[j]->getSelectedItem();
        // Unchosen faces are hidden by opacity, not by visibility, and must still take touches;
        // the case TapInvisibleFace depends on that.
        EXPECT_EQ(shown->getOpacity(), j == c.face ? 255 : 0) << j;
    }
    layer->onStart(nullptr);
    // No frame is run in between, so onStart() must have written the choices by the time it
    // returns.
    EXPECT_EQ(GameData::getInstance()->getFlyNumber(), c.face);
    EXPECT_EQ(GameData::getInstance()->getPlaneStyle(), c.style);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ChoiceTest,
    ::testing::Values(ChoiceCase{"None", {}, 1, 0}, ChoiceCase{"TapChosenFaceKeepsIt", {{'F', 1}}, 1, 0},
                      ChoiceCase{"TapInvisibleFace", {{'F', 3}}, 3, 0},
                      ChoiceCase{"TapChosenStyleKeepsIt", {{'S', 0}, {'S', 0}}, 1, 0},
                      ChoiceCase{"SeveralTaps", {{'F', 0}, {'S', 2}, {'F', 2}, {'S', 3}, {'F', 2}}, 2, 3}),
    [](const ::testing::TestParamInfo<ChoiceCase>& p) { return std::string(p.param.name); });

TEST_F(SettingLayerTest, PresetChoicesWithoutSound) {
    SettingLayer* layer = open();
    ASSERT_TRUE(layer);
    // Choosing from code moves the toggles just as a tap does but stays silent, so the sound must
    // remain in the tap handling and not move into these methods.
    layer->chooseFlyNumber(2);
    layer->choosePlane(1);
    EXPECT_EQ(indexes(layer->getFaceToggles()), (std::vector<unsigned>{0, 0, 1, 0}));
    EXPECT_EQ(indexes(layer->getStyleToggles()), (std::vector<unsigned>{1, 0, 1, 1}));
    EXPECT_TRUE(sounds().empty());
}

// Both ways of closing must behave alike. The second pass can reuse the scene because the first is
// required to leave it empty.
TEST_F(SettingLayerTest, CloseButtonAndBackKeySlideThePanelOutThenRemoveTheLayer) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "close button");
        SettingLayer* layer = open();
        ASSERT_TRUE(layer);
        const float startX = layer->getPanel()->getPositionX();
        if (byKey) {
            EXPECT_TRUE(sendKeyBackToOverlay());
        } else {
            engine::Node* menu = layer->getSeatToggles().front()->getParent();
            tapNode(menu->getChildren().at(0).get());
        }
        EXPECT_EQ(sounds(), (std::vector<std::string>{kButton}));
        // After the first 0.1 s the panel must have moved left with the layer still in the scene;
        // after 0.12 s more the layer must be gone. Removing it at once would skip the slide and
        // fail here.
        run(0.1f);
        ASSERT_EQ(setupInScene(), layer);
        EXPECT_LT(layer->getPanel()->getPositionX(), startX);
        run(0.12f);
        // From here on the layer may be destroyed, so nothing reads through the pointer any more.
        EXPECT_EQ(setupInScene(), nullptr);
        EXPECT_EQ(scene()->getChildrenCount(), 0u);
    }
}

TEST_F(SettingLayerTest, ResumePromptAppearsAboveOnlyWhenAGameIsStored) {
    {
        open();
        EXPECT_EQ(promptInScene(), nullptr);
        // Clears the first screen away and runs a frame, so that the second half starts from an
        // empty scene.
        scene()->removeAllChildren();
        run(0.02f);
    }
    // Four default player states are enough to count as an unfinished game.
    GameData::getInstance()->saveGameData(std::vector<PlayerGameState>(4));
    ASSERT_TRUE(GameData::getInstance()->getHaveInCompleteGame());
    SettingLayer* layer = open();
    GameTipsLayer* prompt = promptInScene();
    ASSERT_NE(prompt, nullptr);
    // The prompt's own z order draws it over the setup screen, which stays at 0.
    EXPECT_EQ(prompt->getLocalZOrder(), SettingLayer::kResumePromptZOrder);
    EXPECT_EQ(layer->getLocalZOrder(), 0);
    // The setup screen comes first in child order, so the back key finds it first.
    EXPECT_EQ(scene()->getChildByTag(kKeyBackTag), layer);
}

TEST_F(SettingLayerTest, BackKeyWithThePromptShownSlidesSetupAwayThenClearsTheGame) {
    GameData::getInstance()->saveGameData(std::vector<PlayerGameState>(4));
    SettingLayer* layer = open();
    ASSERT_NE(promptInScene(), nullptr);

    EXPECT_TRUE(sendKeyBackToOverlay());
    run(SettingLayer::kSlideOutDuration + 0.04f);
    // The layer may already be destroyed, so its address is compared with the children's and never
    // followed.
    EXPECT_EQ(std::count_if(scene()->getChildren().begin(), scene()->getChildren().end(),
                            [layer](const auto& c) { return c.get() == layer; }),
              0);
    ASSERT_NE(promptInScene(), nullptr);
    // The first back press closes only the setup screen; the prompt and the stored game both
    // survive it.
    EXPECT_TRUE(GameData::getInstance()->getHaveInCompleteGame());

    EXPECT_TRUE(sendKeyBackToOverlay());
    run(0.02f);
    EXPECT_EQ(promptInScene(), nullptr);
    EXPECT_EQ(sounds(), (std::vector<std::string>{kButton, kButton}));
    // Reading the store again shows that the game was cleared there and not just in memory.
    reloadGameData();
    EXPECT_FALSE(GameData::getInstance()->getHaveInCompleteGame());

    // Opened again, the setup screen shows no prompt.
    open();
    EXPECT_EQ(promptInScene(), nullptr);
}

TEST_F(SettingLayerTest, SwallowsTouchesOutsideItsButtons) {
    addTouchCounterBelow();
    engine().tap(10, 10);
    // Shows that the counter hears touches while nothing covers it; otherwise the unchanged count
    // below would prove nothing.
    EXPECT_EQ(touchesBelow(), 1);
    SettingLayer* layer = open();
    ASSERT_TRUE(layer);
    engine().tap(10, 10);     // on the dim layer
    engine().tap(375, 1300);  // above the panel
    EXPECT_EQ(touchesBelow(), 1);
    EXPECT_TRUE(sounds().empty());
    layer->removeFromParent();
    run(0.02f);
    engine().tap(10, 10);
    // The count goes up again, so the shield disappears together with the layer.
    EXPECT_EQ(touchesBelow(), 2);
}

TEST_F(SettingLayerTest, LoadsItsAtlasWhileItLives) {
    auto& frames = engine::SpriteFrameCache::getInstance();
    // Checked before the screen exists, so that finding the atlas afterwards can be credited to
    // the screen.
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded(SettingLayer::kAtlas));
    SettingLayer* layer = open();
    ASSERT_TRUE(layer);
    EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded(SettingLayer::kAtlas));
    EXPECT_TRUE(frames.hasSpriteFrame("fly_135.png"));
    EXPECT_TRUE(frames.getSpriteFrameByName("fly_135.png")->getTexture()->isRegionOfFile());
    layer->removeFromParent();
    run(0.02f);
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded(SettingLayer::kAtlas));
    EXPECT_FALSE(frames.hasSpriteFrame("fly_135.png"));
    // The texture has to leave its cache as well: dropping only the frames would keep the picture
    // in memory.
    EXPECT_FALSE(engine::TextureCache::getInstance().getTextureForKey(SettingLayer::kAtlasTexture));
    // Every picture, text and font the screen asked for was there: nothing was logged.
    EXPECT_EQ(resourceProblems(), std::vector<std::string>{});
}

}  // namespace

// The aeroplane piece on its own: picture, pulse, taps, arrival and the hit explosion.
#include "game/AirPlane.h"

#include <gtest/gtest.h>

#include "data/GameData.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameFixture;

constexpr float kX = 200;
constexpr float kY = 400;

// Compares with the frame the shared cache holds under this name, so the check covers the picture
// on display and not just a stored name.
bool shows(const engine::Sprite* sprite, const std::string& frame) {
    return sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame).get());
}

// Gathers in selected_ the aeroplanes reported by the select callback, in call order, so a test
// sees both which one was tapped and how often.
class AirPlaneTest : public GameFixture {
protected:
    // The callback captures the fixture, and the aeroplane sits directly in the scene at (kX, kY),
    // so the tests can aim touches at that point. The check is an EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    engine::RefPtr<AirPlane> makePlane(GAME_COLOR color, int airport) {
        auto plane = AirPlane::create(airport, color, [this](AirPlane* sender) { selected_.push_back(sender); });
        EXPECT_TRUE(plane);
        plane->setPosition(kX, kY);
        scene()->addChild(plane);
        return plane;
    }
    std::vector<AirPlane*> selected_;
};

TEST_F(AirPlaneTest, PictureFollowsColourAndStyleWithTheTickMarkHidden) {
    struct Case {
        GAME_COLOR color;
        int style;
        const char* frame;
    };
    // The first number in a frame name goes with the colour and the second is the style: red with
    // style 3 expects game_plane_1_3.png.
    const Case cases[] = {{GAME_COLOR_GREEN, 0, "game_plane_0_0.png"},
                          {GAME_COLOR_RED, 3, "game_plane_1_3.png"},
                          {GAME_COLOR_YELLOW, 2, "game_plane_2_2.png"},
                          {GAME_COLOR_BLUE, 1, "game_plane_3_1.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // The style is shared state in GameData and not an argument of create, so it has to be set
        // before the aeroplane is made.
        GameData::getInstance()->setPlaneStyle(c.style);
        auto plane = makePlane(c.color, 300 + 10 * c.color);
        EXPECT_TRUE(shows(plane->getPlaneSprite(), c.frame));
        EXPECT_EQ(plane->getPlaneColor(), c.color);
        EXPECT_EQ(plane->getAirportNumber(), 300 + 10 * c.color);
        EXPECT_EQ(plane->getRouteIndex(), -1);
        EXPECT_FALSE(plane->getReachTarget());
        EXPECT_FALSE(plane->isSelectEnable());
        EXPECT_FALSE(plane->getCheckIcon()->isVisible());
        EXPECT_EQ(plane->getCheckIcon()->getPosition(), engine::Vec2(0, -0.2f * gametest::kPlaneSide));
        // The rectangle is centred on the aeroplane and reaches 20 units to each side; the tap
        // test below relies on this size.
        EXPECT_EQ(plane->getTouchRect(), engine::Rect(-20, -20, 40, 40));
        plane->removeFromParent();
    }
}

TEST_F(AirPlaneTest, TappableAeroplanePulsesBetweenOneAndOnePointTwo) {
    auto plane = makePlane(GAME_COLOR_GREEN, 300);
    plane->setSelectEnable(true);
    EXPECT_TRUE(plane->isSelectEnable());
    // Scale at the end of each sampled time: growing for 0.4 s, holding 0.1 s, shrinking 0.4 s.
    struct Sample {
        float at;
        float scale;
    };
    // One pulse lasts 0.4 + 0.1 + 0.4 = 0.9 s. So 0.2 s is halfway up at 1.1, 1.3 s is 0.4 s into
    // the second pulse at 1.2, and 1.8 s ends that pulse at 1.0.
    const Sample samples[] = {{0.2f, 1.1f}, {0.4f, 1.2f}, {0.5f, 1.2f}, {0.9f, 1.0f}, {1.3f, 1.2f}, {1.8f, 1.0f}};
    float now = 0;
    for (const Sample& s : samples) {
        // The samples hold absolute times while stepFor takes a duration, hence the difference
        // from the previous sample.
        engine().stepFor(s.at - now);
        now = s.at;
        EXPECT_NEAR(plane->getScale(), s.scale, 1e-3) << "at " << s.at;
    }
    // Moves 0.3 s into the third pulse, where the scale is about 1.15, so that switching off has a
    // visible scale to reset.
    engine().stepFor(0.3f);
    EXPECT_GT(plane->getScale(), 1.05f);
    plane->setSelectEnable(false);
    EXPECT_FLOAT_EQ(plane->getScale(), 1.0f);
    EXPECT_EQ(plane->getNumberOfRunningActions(), 0u);
    // Half a second more would reveal a pulse that was still running after the switch-off.
    engine().stepFor(0.5f);
    EXPECT_FLOAT_EQ(plane->getScale(), 1.0f);
}

TEST_F(AirPlaneTest, AskingTwiceForThePulseRunsOnePulse) {
    auto plane = makePlane(GAME_COLOR_GREEN, 300);
    plane->setSelectEnable(true);
    plane->setSelectEnable(true);
    EXPECT_EQ(plane->getNumberOfRunningActions(), 1u);
    engine().stepFor(0.4f);
    EXPECT_NEAR(plane->getScale(), 1.2f, 1e-3);
}

TEST_F(AirPlaneTest, ArrivedAeroplaneShowsTheTickAndCanNeverBeTapped) {
    auto plane = makePlane(GAME_COLOR_RED, 311);
    // Route index and rotation get values other than their resting ones, so the checks after
    // reachTarget prove a real reset.
    plane->setRouteIndex(40);
    plane->setRotation(90);
    plane->reachTarget();
    EXPECT_TRUE(plane->getReachTarget());
    EXPECT_EQ(plane->getRouteIndex(), -1);
    EXPECT_TRUE(plane->getCheckIcon()->isVisible());
    EXPECT_FLOAT_EQ(plane->getRotation(), 0);
    // Once arrived, the request to become tappable is ignored: the flag stays false, no pulse
    // starts, and a tap on the centre reports nothing.
    plane->setSelectEnable(true);
    EXPECT_FALSE(plane->isSelectEnable());
    EXPECT_EQ(plane->getNumberOfRunningActions(), 0u);
    engine().tap(kX, kY);
    EXPECT_TRUE(selected_.empty());
}

TEST_F(AirPlaneTest, TapSelectsOnlyATappableAeroplaneWhereverTheTouchEnds) {
    auto plane = makePlane(GAME_COLOR_YELLOW, 320);
    int below = 0;
    auto floor = engine::Node::create();
    auto catchAll = engine::EventListenerTouchOneByOne::create();
    // Counts the touch, then claims it. Being attached to a node at z order -1, this listener
    // comes after the aeroplane's, so below rises only when the aeroplane lets the touch through.
    catchAll->onTouchBegan = [&below](engine::Touch*, engine::Event*) { return ++below, true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(catchAll,
                                                                                                  floor.get());
    scene()->addChild(floor, -1);

    struct Case {
        const char* name;
        bool selectable;
        engine::Vec2 down, up;
        bool selects;
    };
    // Offsets are relative to the aeroplane's centre. Only the start of the touch decides: (10,
    // -10) lies inside the 20 unit reach and selects even when released at (300, 300), while (25,
    // 0) lies 5 units outside and does not select although it ends on the centre.
    const Case cases[] = {
        {"untappable", false, {0, 0}, {0, 0}, false},
        {"tappable, on it", true, {0, 0}, {0, 0}, true},
        {"tappable, ends far away", true, {10, -10}, {300, 300}, true},
        {"tappable, starts beside it", true, {25, 0}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selected_.clear();
        below = 0;
        plane->setSelectEnable(c.selectable);
        engine().touchDown(kX + c.down.x, kY + c.down.y);
        engine().touchUp(kX + c.up.x, kY + c.up.y);
        EXPECT_EQ(selected_.size(), c.selects ? 1u : 0u);
        if (c.selects) {
            EXPECT_EQ(selected_[0], plane.get());
        }
        EXPECT_EQ(below, c.selects ? 0 : 1);
        // Stops the pulse and restores scale 1, so that each case starts from the same state.
        plane->setSelectEnable(false);
    }
}

TEST_F(AirPlaneTest, HitAeroplaneFacesUpLeavesTheRouteAndLeavesAnExplosion) {
    auto holder = engine::Node::create();
    // The holder is offset from the scene's origin so that the explosion's position shows a
    // conversion between parents: (50, 60) + (100, 200) gives the (150, 260) expected below.
    holder->setPosition(50, 60);
    scene()->addChild(holder);
    auto plane = AirPlane::create(330, GAME_COLOR_BLUE, nullptr);
    plane->setPosition(100, 200);
    holder->addChild(plane);
    plane->setRouteIndex(17);
    plane->setRotation(135);
    // Taken after the holder was added, so the explosion alone accounts for the one extra child.
    const std::size_t before = scene()->getChildrenCount();

    plane->hitByOtherPlane();
    EXPECT_EQ(plane->getRouteIndex(), -1);
    EXPECT_FLOAT_EQ(plane->getRotation(), 0);
    ASSERT_EQ(scene()->getChildrenCount(), before + 1);
    AirPlaneBomb* bomb = nullptr;
    // The explosion is not handed back by hitByOtherPlane, so it is found among the scene's
    // children by its type.
    for (const auto& child : scene()->getChildren()) {
        if (auto* b = dynamic_cast<AirPlaneBomb*>(child.get())) bomb = b;
    }
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->getLocalZOrder(), 128);
    EXPECT_EQ(bomb->getPosition(), engine::Vec2(150, 260));
    EXPECT_TRUE(shows(bomb->getBombSprite(), "plane_hit_0.png"));
    // Each picture lasts 0.1 s: picture 1 shows at 0.1 s, picture 4 at 0.4 s, and at 0.5 s the
    // explosion has removed itself from the scene.
    engine().stepFor(0.1f);
    EXPECT_TRUE(shows(bomb->getBombSprite(), "plane_hit_1.png"));
    engine().stepFor(0.3f);
    EXPECT_TRUE(shows(bomb->getBombSprite(), "plane_hit_4.png"));
    EXPECT_EQ(scene()->getChildrenCount(), before + 1);
    engine().stepFor(0.1f);
    EXPECT_EQ(scene()->getChildrenCount(), before);
}

}  // namespace

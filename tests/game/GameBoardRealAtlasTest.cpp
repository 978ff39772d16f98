// The board on the generated pictures of res/game.plist (skipped when the resources have not
// been generated): real sizes, and a person's launch played with taps where the pictures are.
#include "game/GameBoard.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/SpriteFrameCache.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameFixture;

const std::string kAtlas = std::string(TARROW_TEST_RES_DIR) + "/res/game.plist";

// Runs the board on real frames in place of those already in the cache.
class GameBoardRealAtlasTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can
        // rely on the atlas being loaded.
        if (!std::filesystem::exists(kAtlas)) GTEST_SKIP() << "no generated resources at " << kAtlas;
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        // Emptied first, so that a size found later can come from this atlas alone.
        cache.removeSpriteFrames();
        ASSERT_TRUE(cache.addSpriteFramesWithFile(kAtlas));
    }
    static engine::Size frameSize(const std::string& name) {
        auto frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
        // A missing frame gives an empty size. The tests therefore check that the width is above 0
        // before comparing, or two empty sizes could match.
        return frame ? frame->getOriginalSize() : engine::Size();
    }
};

TEST_F(GameBoardRealAtlasTest, BoardTakesThePictureSizesAndEveryPointLiesOnThePicture) {
    setSeats(PLAYER_TYPE_HUMAN, PLAYER_TYPE_NONE, PLAYER_TYPE_COMPUTER, PLAYER_TYPE_NONE);
    GameBoard* b = makeBoard();
    const engine::Size grid = frameSize("game_grid.png");
    ASSERT_GT(grid.width, 0);
    EXPECT_EQ(b->getBoardSize(), grid);
    // Checks the points themselves, edges included, not the whole aeroplane drawn around them.
    for (const auto& [id, point] : b->getPositionMap()) {
        EXPECT_GE(point.x, 0) << id;
        EXPECT_LE(point.x, grid.width) << id;
        EXPECT_GE(point.y, 0) << id;
        EXPECT_LE(point.y, grid.height) << id;
    }
    const engine::Size planeSize = frameSize("game_plane_0_0.png");
    ASSERT_GT(planeSize.width, 0);
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 0)->getTouchRect().size, planeSize);
    const engine::Size diceSize = frameSize("dice_roll.png");
    ASSERT_GT(diceSize.width, 0);
    EXPECT_EQ(b->getDice()->getTouchRect().size, diceSize);
}

TEST_F(GameBoardRealAtlasTest, PersonLaunchesWithTapsOnTheRealPictures) {
    setSeats(PLAYER_TYPE_HUMAN, PLAYER_TYPE_NONE, PLAYER_TYPE_COMPUTER, PLAYER_TYPE_NONE);
    // Under launch setting 0 a 1 brings an aeroplane out.
    setFlyNumber(0);
    GameBoard* b = makeBoard();
    scriptDice({1});
    run(0.1f);
    tapDice();
    run(1.52f);
    AirPlane* p = plane(GAME_COLOR_GREEN, 0);
    ASSERT_TRUE(p->isSelectEnable());
    tapPlane(p);
    // A launch is a single step of 0.4 s, ending on green's launch square 100.
    run(0.4f);
    EXPECT_EQ(p->getRouteIndex(), 0);
    EXPECT_EQ(p->getPosition(), b->pointOf(100));
}

}  // namespace

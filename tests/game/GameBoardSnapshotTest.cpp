// The snapshot that the pause screen stores, and a board built again from it.
#include "game/GameBoard.h"

#include <gtest/gtest.h>

#include <map>

#include "data/GameData.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameFixture;
using gametest::RecordingObserver;
using Kind = RecordingObserver::Kind;

constexpr PlayerType H = PLAYER_TYPE_HUMAN;
constexpr PlayerType C = PLAYER_TYPE_COMPUTER;
constexpr PlayerType N = PLAYER_TYPE_NONE;

void expectDefault(const PlayerGameState& r) {
    EXPECT_EQ(r.playerType, PLAYER_TYPE_NONE);
    EXPECT_FALSE(r.current);
    for (const PlaneState& p : r.planes) {
        EXPECT_FALSE(p.arrived);
        EXPECT_EQ(p.routeIndex, -1);
    }
}

class GameBoardSnapshotTest : public GameFixture {};

TEST_F(GameBoardSnapshotTest, SnapshotHoldsSeatsRouteIndicesArrivalsAndTheCurrentColour) {
    setSeats(H, N, C, C);
    GameBoard* b = makeBoard();
    place(GAME_COLOR_GREEN, 0, 12);
    plane(GAME_COLOR_GREEN, 3)->reachTarget();
    place(GAME_COLOR_YELLOW, 2, 30);
    place(GAME_COLOR_BLUE, 1, 55);

    const std::vector<PlayerGameState> shot = b->getSnapShot();
    ASSERT_EQ(shot.size(), 4u);
    const PlayerGameState& green = shot[GAME_COLOR_GREEN];
    EXPECT_EQ(green.playerType, PLAYER_TYPE_HUMAN);
    EXPECT_TRUE(green.current);
    EXPECT_EQ(green.planes[0].routeIndex, 12);
    EXPECT_FALSE(green.planes[0].arrived);
    EXPECT_EQ(green.planes[1].routeIndex, -1);
    EXPECT_TRUE(green.planes[3].arrived);
    EXPECT_EQ(green.planes[3].routeIndex, -1);
    expectDefault(shot[GAME_COLOR_RED]);
    EXPECT_EQ(shot[GAME_COLOR_YELLOW].playerType, PLAYER_TYPE_COMPUTER);
    EXPECT_FALSE(shot[GAME_COLOR_YELLOW].current);
    EXPECT_EQ(shot[GAME_COLOR_YELLOW].planes[2].routeIndex, 30);
    EXPECT_EQ(shot[GAME_COLOR_BLUE].playerType, PLAYER_TYPE_COMPUTER);
    EXPECT_EQ(shot[GAME_COLOR_BLUE].planes[1].routeIndex, 55);
    EXPECT_EQ(shot[GAME_COLOR_BLUE].planes[0].routeIndex, -1);
}

TEST_F(GameBoardSnapshotTest, CurrentFlagFollowsTheTurn) {
    setSeats(C, N, C, C);
    setFlyNumber(0);
    GameBoard* b = makeBoard();
    RandomDice::setValueSource([] { return 2; });  // nothing flies: the turn just passes
    RecordingObserver observer(engine());
    b->setObserver(&observer);
    const GAME_COLOR expected[] = {GAME_COLOR_GREEN, GAME_COLOR_YELLOW, GAME_COLOR_BLUE, GAME_COLOR_GREEN};
    for (std::size_t turn = 1; turn <= 4; ++turn) {
        ASSERT_GT(runUntil([&] { return observer.of(Kind::TurnBegan).size() == turn; }), 0);
        const auto shot = b->getSnapShot();
        for (int c = 0; c < kColorCount; ++c) EXPECT_EQ(shot[c].current, c == expected[turn - 1]) << turn << " " << c;
    }
    b->setObserver(nullptr);
}

// The place of every aeroplane: its route state, and how many stand on each square (hangar
// slot when off the route). Each drawn point is checked to be its square's point, or that
// point plus a stack offset when it shares the square with its own colour.
struct BoardPicture {
    std::map<int, int> routeIndex;                         // airport number -> route index
    std::map<int, bool> arrived;                           // airport number -> arrived
    std::map<std::pair<float, float>, int> countOnSquare;  // square point -> aeroplanes on it
    int current = -1;
};

BoardPicture pictureOf(GameBoard* b) {
    BoardPicture pic;
    pic.current = b->getCurrentPlayer() ? b->getCurrentPlayer()->getPlayerColor() : -1;
    for (const auto& p : b->getPlayers()) {
        for (const auto& a : p->getPlanes()) {
            pic.routeIndex[a->getAirportNumber()] = a->getRouteIndex();
            pic.arrived[a->getAirportNumber()] = a->getReachTarget();
            const engine::Vec2 square = b->restingPointOf(a.get());
            ++pic.countOnSquare[{square.x, square.y}];
            const engine::Vec2 offset = a->getPosition() - square;
            const bool alone = b->getSamePlanesAtSamePos(a.get()).empty();
            bool fits = alone && offset == engine::Vec2();
            for (const engine::Vec2& o : GameBoard::kStackOffsets) fits = fits || (!alone && offset == o);
            EXPECT_TRUE(fits) << "aeroplane " << a->getAirportNumber() << " stands off its square by (" << offset.x
                              << ", " << offset.y << ")";
        }
    }
    return pic;
}

TEST_F(GameBoardSnapshotTest, BoardBuiltFromASavedSnapshotStandsAsTheOneThatWasSaved) {
    // Four computer seats play from a fixed seed until forty moves have ended.
    setSeats(C, C, C, C);
    setFlyNumber(0);
    RandomDice::setValueSource({});
    RandomDice::seedRandom(4242);
    GameBoard* b = makeBoard();
    RecordingObserver observer(engine());
    b->setObserver(&observer);
    ASSERT_GT(runUntil([&] { return observer.of(Kind::MoveEnded).size() == 40; }, 600), 0);
    run(0.5f);  // fan-outs and flights home have settled; the next move has not begun
    ASSERT_EQ(observer.of(Kind::MoveStarted).size(), 40u);
    b->setObserver(nullptr);
    const BoardPicture before = pictureOf(b);
    int onRoute = 0;
    for (const auto& [airport, index] : before.routeIndex) onRoute += index >= 0;
    ASSERT_GT(onRoute, 4) << "the game has not spread out enough to be a useful fixture";

    GameData::getInstance()->saveGameData(b->getSnapShot());
    b->removeFromParent();
    GameBoard::releaseInstance();
    GameData::releaseInstance();  // the next GameData reads the store, as a new launch would
    ASSERT_TRUE(GameData::getInstance()->getHaveInCompleteGame());

    GameBoard* again = makeBoard();
    EXPECT_EQ(again->getPlayers().size(), 4u);
    run(0.1f);  // the restored stacks fan out
    const BoardPicture after = pictureOf(again);
    EXPECT_EQ(after.routeIndex, before.routeIndex);
    EXPECT_EQ(after.arrived, before.arrived);
    EXPECT_EQ(after.current, before.current);
    EXPECT_EQ(after.countOnSquare, before.countOnSquare);
}

}  // namespace

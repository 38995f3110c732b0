// Piece contents: collection, instant and spread resets, the two-sided decoration.
#include "TrackFixture.h"

using namespace game;
using trackfixture::TrackTest;
using MC = ModulesController;

namespace {

// Adds a hand-built piece to the track fixture: piece, coins, row, then the coins at z 40, 41 and
// so on. GetStart comes last because it records the contents and their places, which a later
// Restart puts back. Objects added to the piece afterwards are not among them until GetStart runs
// again.
struct PieceTest : TrackTest {
    fl::GameObject* piece = nullptr;
    TerrainInformationHandler* info = nullptr;
    void MakePiece(int coins) {
        piece = world.CreateGameObject("piece");
        info = piece->AddComponent<TerrainInformationHandler>();
        fl::GameObject* rows = world.CreateGameObject("coins", piece);
        fl::GameObject* row = world.CreateGameObject("row", rows);
        for (int i = 0; i < coins; ++i) Coin(row, 40.0f + i);
        info->coinDisplays = rows;
        info->GetStart();
    }
};

}  // namespace

// Twenty-five coins make 27 steps, handled as 10, 10 and 7, so the reset ends in the third frame.
// The flag stays set until then.
TEST_F(PieceTest, SpreadResetOfTwentyFiveDefaultsTakesThreeFrames) {
    MakePiece(25);
    ASSERT_EQ(info->listDisplays.size(), 25u);
    // All coins are switched off so that the final check proves the reset reached each of them.
    for (auto& coin : info->listDisplays) coin->SetActive(false);  // taken on the last pass
    info->Restart(true);
    world.Tick(0.02);
    world.Tick(0.02);
    EXPECT_TRUE(info->startReset) << "27 steps at 10 a frame are not done after 2 frames";
    world.Tick(0.02);
    EXPECT_FALSE(info->startReset);
    for (auto& coin : info->listDisplays) EXPECT_TRUE(coin->activeSelf());
}

TEST_F(PieceTest, InstantResetPutsContentsBackWhereTheyWere) {
    MakePiece(3);
    // Index 1 is the second coin, made at z 40 + 1, which is where the last line expects it back.
    fl::GameObject* coin = info->listDisplays[1].Get();
    coin->transform().SetLocalPosition({3, 3, 3});
    coin->SetActive(false);
    // Passing false does the whole reset within the call, so no tick is needed before checking.
    info->Restart(false);
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_EQ(coin->transform().localPosition(), fl::Vec3(0, 1, 41));
}

TEST_F(PieceTest, TwoSidedDecorationFollowsTheEffectLevel) {
    MakePiece(0);
    fl::GameObject* deco = world.CreateGameObject("deco", piece);
    info->objectTwoSide = deco;
    // Only level 2 hides the decoration. The closing 0 checks that a reset also brings it back
    // after it was hidden.
    for (int level : {0, 1, 2, 0}) {
        MC::reducedEffect = level;
        info->Restart(false);
        EXPECT_EQ(deco->activeSelf(), level != 2) << "level " << level;
    }
}

TEST_F(PieceTest, ChildListTakesContentObjectsWholeAndGroupsByTheirChildren) {
    MakePiece(0);
    fl::GameObject* barrier = Obstacle(piece, 50, 2);
    fl::GameObject* group = world.CreateGameObject("group", piece);
    Coin(group, 10);
    Coin(group, 12);
    // The obstacle counts as one entry, while the plain group is replaced by its two coins: 1 + 2
    // = 3, in list order.
    info->listObjectChilds = {fl::Ref<fl::GameObject>(barrier), fl::Ref<fl::GameObject>(group)};
    // MakePiece has already run GetStart once, so the list is emptied to count only what the
    // second call gathers.
    info->listDisplays.clear();
    info->GetStart();
    ASSERT_EQ(info->listDisplays.size(), 3u);
    EXPECT_EQ(info->listDisplays[0].Get(), barrier);
    EXPECT_EQ(info->listDisplays[1]->name(), "coin");
}

// Item rolls, reveal within reach, and removal behind the runner.
#include "TrackFixture.h"

using namespace game;
using trackfixture::TrackTest;
using MC = ModulesController;

TEST_F(TrackTest, ItemRollFollowsStateDistanceAndPowerUps) {
    struct Case {
        StatusGame status;
        std::string guide;
        float z;
        bool rocket, heightItem, shown;
    };
    const Case cases[] = {
        {StatusGame::play, "NO", 20, false, false, true},
        {StatusGame::play, "YES", 80, false, false, false},
        {StatusGame::menu, "NO", 30, false, false, false},
        {StatusGame::menu, "NO", 31, false, false, true},
        {StatusGame::play, "NO", 40, true, false, false},  // ground coins give way to the jetpack
        {StatusGame::play, "NO", 40, true, true, true},
    };
    for (const auto& c : cases) {
        MC::statusGame = c.status;
        MC::gameGuide = c.guide;
        MC::useRocket = c.rocket;
        fl::GameObject* g = Coin(nullptr, c.z);
        g->transform().SetLocalPosition({0, 1, c.z});
        auto* item = g->GetComponent<ItemInformationHolder>();
        item->heightItem = c.heightItem;
        item->CallStart();
        EXPECT_EQ(g->activeSelf(), c.shown) << "z " << c.z;
    }
}

TEST_F(TrackTest, CoinVisualStaysHiddenUntilWithinReach) {
    fl::GameObject* g = Coin(nullptr, 60);
    auto* item = g->GetComponent<ItemInformationHolder>();
    item->CallStart();
    fl::GameObject* mesh = g->FindChild("mesh");
    EXPECT_FALSE(mesh->activeSelf());
    EXPECT_TRUE(item->checkShowItems);
    Steps(2);
    EXPECT_FALSE(mesh->activeSelf()) << "60 units ahead is out of reach";
    g->transform().SetLocalPosition({0, 1, 49});
    Steps(1);
    EXPECT_TRUE(mesh->activeSelf());
    EXPECT_FALSE(item->checkShowItems);
}

TEST_F(TrackTest, MissionTokensHideWithoutAMission) {
    fl::GameObject* g = Coin(nullptr, 40);
    auto* item = g->GetComponent<ItemInformationHolder>();
    item->typeItem = TypeItems::missions;
    MC::dataMissionsUse.clear();
    item->CallStart();
    EXPECT_FALSE(g->activeSelf());
}

TEST_F(TrackTest, ItemLeftBehindIsHidden) {
    fl::GameObject* g = Coin(nullptr, 5);
    g->GetComponent<ItemInformationHolder>()->CallStart();
    g->transform().SetLocalPosition({0, 1, -10});
    Steps(1);
    EXPECT_FALSE(g->activeSelf());
}

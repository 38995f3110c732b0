// Item rolls, reveal within reach, and removal behind the runner.
#include "TrackFixture.h"

using namespace game;
using trackfixture::TrackTest;
using MC = ModulesController;

// Calls the item's start directly, so the roll is decided without a tick and only the state set up
// by the case can influence it.
TEST_F(TrackTest, ItemRollFollowsStateDistanceAndPowerUps) {
    struct Case {
        StatusGame status;
        std::string guide;
        float z;
        bool rocket, heightItem, shown;
    };
    // Neighbouring cases differ in one value to isolate a rule. On the menu an item at 30 is
    // hidden and one at 31 shows, so the limit itself still hides. In the last pair only the
    // height flag changes, and it keeps the item visible while the rocket is in use.
    const Case cases[] = {
        {StatusGame::play, "NO", 20, false, false, true},
        {StatusGame::play, "YES", 80, false, false, false},
        {StatusGame::menu, "NO", 30, false, false, false},
        {StatusGame::menu, "NO", 31, false, false, true},
        {StatusGame::play, "NO", 40, true, false, false},  // ground coins give way to the jetpack
        {StatusGame::play, "NO", 40, true, true, true},
    };
    for (const auto& c : cases) {
        // These are statics shared by all tests, so each case sets all of them and inherits
        // nothing from the one before.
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

// An item that does not show rolls its alternative: an obstacle (the track's roll, reached from the
// items through their hook), another item, or each item under a plain object.
TEST_F(TrackTest, AHiddenItemRollsItsAlternativeObstacleOrItems) {
    enum class Other { obstacle, item, plainParent };
    for (const Other kind : {Other::obstacle, Other::item, Other::plainParent}) {
        fl::GameObject* g = Coin(nullptr, 50);
        auto* item = g->GetComponent<ItemInformationHolder>();
        // A chance of zero makes the item lose its roll every time, so no random seed is needed.
        item->percentShow = 0;
        fl::GameObject* other = nullptr;
        std::vector<fl::GameObject*> rolled;
        switch (kind) {
            case Other::obstacle:
                other = Obstacle(nullptr, 50, 2);
                break;
            case Other::item:
                other = Coin(nullptr, 50);
                break;
            case Other::plainParent:
                other = world.CreateGameObject("row");
                // The row carries neither an item nor an obstacle component, so the roll has to go
                // to its children. They are switched off first so that finding them active proves
                // the roll reached them.
                for (float z : {50.0f, 52.0f}) rolled.push_back(Coin(other, z));
                for (auto* coin : rolled) coin->SetActive(false);
                break;
        }
        // Starts inactive, otherwise the check that it was switched on would pass without the roll
        // doing anything.
        other->SetActive(false);
        item->objectOther = other;
        item->CallStart();
        EXPECT_FALSE(g->activeSelf());
        EXPECT_TRUE(other->activeSelf());
        if (kind == Other::obstacle) {
            // Being active is not enough: this flag shows that the alternative was started as
            // well.
            EXPECT_TRUE(other->GetComponent<BarrierControllerScript>()->startNow);
        }
        if (kind == Other::item) {
            EXPECT_TRUE(other->GetComponent<ItemInformationHolder>()->startNow);
        }
        // Empty for the other two kinds, so these checks apply to the row alone.
        for (auto* coin : rolled) {
            EXPECT_TRUE(coin->activeSelf());
            EXPECT_TRUE(coin->GetComponent<ItemInformationHolder>()->startNow);
        }
    }
}

// Only the mesh child is hidden while the coin itself stays active. The pending flag is set by the
// start, makes the item look for the runner on each step, and is cleared once the mesh is shown.
TEST_F(TrackTest, CoinVisualStaysHiddenUntilWithinReach) {
    fl::GameObject* g = Coin(nullptr, 60);
    auto* item = g->GetComponent<ItemInformationHolder>();
    item->CallStart();
    fl::GameObject* mesh = g->FindChild("mesh");
    EXPECT_FALSE(mesh->activeSelf());
    EXPECT_TRUE(item->checkShowItems);
    Steps(2);
    EXPECT_FALSE(mesh->activeSelf()) << "60 units ahead is out of reach";
    // Moved from 60 to 49, which is within reach, so a single step must reveal it.
    g->transform().SetLocalPosition({0, 1, 49});
    Steps(1);
    EXPECT_TRUE(mesh->activeSelf());
    EXPECT_FALSE(item->checkShowItems);
}

TEST_F(TrackTest, MissionTokensHideWithoutAMission) {
    fl::GameObject* g = Coin(nullptr, 40);
    auto* item = g->GetComponent<ItemInformationHolder>();
    item->typeItem = TypeItems::missions;
    // The mission list is static and may hold entries from another test, so it is emptied before
    // the start reads it.
    MC::dataMissionsUse.clear();
    item->CallStart();
    EXPECT_FALSE(g->activeSelf());
}

TEST_F(TrackTest, ItemLeftBehindIsHidden) {
    fl::GameObject* g = Coin(nullptr, 5);
    g->GetComponent<ItemInformationHolder>()->CallStart();
    // The start is made in front of the runner, at z 5, so it is the later move behind and the
    // step after it that hide the coin.
    g->transform().SetLocalPosition({0, 1, -10});
    Steps(1);
    EXPECT_FALSE(g->activeSelf());
}

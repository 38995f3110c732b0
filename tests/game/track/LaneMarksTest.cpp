// The special lane-map marks: each builds the part it names, and a map that places one wrongly is
// refused with the piece and the row named.
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/core/World.h"
#include "game/GameModule.h"
#include "game/items/ItemInformationHolder.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/BarrierInformationHolder.h"
#include "game/track/BonusRoadDownController.h"
#include "game/track/ChangeLightFenceHandler.h"
#include "game/track/PieceSet.h"
#include "game/track/TerrainInformationHandler.h"

using namespace game;

namespace {

// Puts the lanes text into the document as it stands, so callers pass quoted rows separated by
// commas. The extra text follows the closing bracket of the lanes and has to begin with its own
// comma. The bonus field is left out, not written as false, when the flag is off. The code P7 is
// what the expected messages name.
std::string Doc(const std::string& lanes, const std::string& extra = "", bool bonus = false) {
    return std::string(R"({)") + (bonus ? R"("bonus": true, )" : "") + R"("pieces": [{"code": "P7", "lanes": [)" +
           lanes + "]" + extra + "}]}";
}

}  // namespace

// Rows in the messages count from 1 at the top of the map, which is the far end of the piece. A
// nearer row therefore has a higher number.
TEST(LaneMarksTest, MisplacedSpecialMarksAreRefusedNamingPieceAndRow) {
    struct Case {
        const char* lanes;
        const char* extra;
        bool bonus;
        const char* error;
    };
    // The tunnel cases follow from that order: the start mark has to stand in a lower line of the
    // map than the end mark. A start in row 1 with the end in row 2 is refused, and so is an end
    // in row 1 with nothing nearer. Where two marks clash, the message names the later row and
    // refers back to the earlier one, as with the balloon in row 1 and the bonus road in row 3.
    const Case cases[] = {
        {R"("...", ".X.")", "", false, "piece P7: row 2 '.X.': a reward box belongs on the bonus road"},
        {R"("d..", "d..")", "", false, "piece P7: row 1 'd..': a bonus-road platform belongs on the bonus road"},
        {R"("..L")", "", false, "piece P7: row 1 '..L': a signal light belongs on the bonus road"},
        {R"("...", "...", ".A.")", "", true, "piece P7: row 3 '.A.': a balloon has no place on the bonus road"},
        {R"(".R.")", "", true, "piece P7: row 1 '.R.': a bonus road has no place on the bonus road"},
        {R"(".G.")", "", true, "piece P7: row 1 '.G.': a gate has no place on the bonus road"},
        {R"(".V.")", "", true, "piece P7: row 1 '.V.': a hoverbike has no place on the bonus road"},
        {R"("jA.")", "", false, "piece P7: row 1 'jA.': a balloon needs its row to itself"},
        {R"("..R", "...", "c.G")", "", false, "piece P7: row 3 'c.G': a gate needs its row to itself"},
        {R"(".A.", "...", "..R")", "", false, "piece P7: row 3 '..R': one balloon or bonus road to a piece (another is in row 1)"},
        {R"("...", ".V.")", R"(, "tunnel": true)", false, "piece P7: row 2 '.V.': a hoverbike cannot be ridden under the tunnel's roof"},
        {R"("...", ".[.")", "", false, "piece P7: row 2 '.[.': a tunnel start belongs on a tunnel piece"},
        {R"("...", ".[.")", R"(, "tunnel": true)", false, "piece P7: row 2 '.[.': a tunnel start needs a tunnel end farther on"},
        {R"(".].", "...")", R"(, "tunnel": true)", false, "piece P7: row 1 '.].': a tunnel end needs a tunnel start nearer"},
        {R"(".[.", ".].")", R"(, "tunnel": true)", false, "piece P7: row 1 '.[.': the tunnel start must be nearer than its end"},
        {R"(".].", ".[.", "..[")", R"(, "tunnel": true)", false, "piece P7: row 3 '..[': one tunnel start to a piece"},
        {R"("W..", "W..", "...")", "", false, "piece P7: row 1 'W..': a rideable barrier needs at least 3 rows to ride along"},
    };
    for (const Case& c : cases) {
        // Tags each failure with the lane rows of its case, since the loop's line number alone
        // would not tell them apart.
        SCOPED_TRACE(c.lanes);
        std::string error;
        EXPECT_EQ(PieceSetBuilder::Build("track/t.json", Doc(c.lanes, c.extra, c.bonus), error), nullptr);
        // The file name is put in front of the expected text, so the message must lead from file
        // to piece to row without a gap.
        EXPECT_NE(error.find(std::string("track/t.json: ") + c.error), std::string::npos) << error;
    }
    std::string error;
    // Written out by hand because the helper can only produce a true value for this field. The
    // wrong kind is refused even though the piece list is empty.
    EXPECT_EQ(PieceSetBuilder::Build("t.json", R"({"bonus": "yes", "pieces": []})", error), nullptr);
    EXPECT_NE(error.find("t.json: bonus: expected true or false"), std::string::npos) << error;
}

// Builds one city, one tunnel and one bonus-road piece, because the placement rules keep these
// marks from sharing a map, then looks in the finished templates for the components each mark
// should have produced.
TEST(LaneMarksTest, EachSpecialMarkBuildsThePartItNames) {
    fl::World world;
    fl::RegisterEngineComponents();  // the material loader, for the signal lights
    RegisterGameComponents();
    std::string error;
    // A tunnel piece cannot hold a hoverbike: the tunnel marks are checked on one of their own.
    auto city = PieceSetBuilder::Build("t.json", Doc(R"(".A.", "H.S", "z.W", "..W", "..W", ".G.", "V..")"), error);
    ASSERT_TRUE(city) << error;
    // The end mark is in row 1 and the start in row 3, which is nearer to the runner.
    auto tunnel = PieceSetBuilder::Build("t.json", Doc(R"(".].", "...", ".[.")", R"(, "tunnel": true)"), error);
    ASSERT_TRUE(tunnel) << error;
    // The d marks in rows 2 and 3 form one run in the left lane; the other lanes stay solid.
    auto bonus = PieceSetBuilder::Build("t.json", Doc(R"(".X.", "d.L", "d..", "...")", "", true), error);
    ASSERT_TRUE(bonus) << error;

    // Gathers the kind of every item found below the piece. The checks ask only whether a kind is
    // present, so further items on the piece do not disturb them.
    auto itemKinds = [](const fl::GameObject& piece) {
        std::vector<ItemInformationHolder*> items;
        piece.GetComponentsInChildren(items, true);
        std::vector<TypeItems> kinds;
        for (auto* i : items) kinds.push_back(i->typeItem);
        return kinds;
    };
    auto has = [](const std::vector<TypeItems>& kinds, TypeItems k) {
        return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
    };
    const auto cityKinds = itemKinds(*city->templates.front());
    for (TypeItems k : {TypeItems::balloon, TypeItems::headStart, TypeItems::scoreBooster, TypeItems::nextGate,
                        TypeItems::hoverbike})
        EXPECT_TRUE(has(cityKinds, k)) << static_cast<int>(k);
    const auto tunnelKinds = itemKinds(*tunnel->templates.front());
    EXPECT_TRUE(has(tunnelKinds, TypeItems::startTunner));
    EXPECT_TRUE(has(tunnelKinds, TypeItems::endTunner));
    EXPECT_TRUE(has(itemKinds(*bonus->templates.front()), TypeItems::boxBonus));

    fl::GameObject& piece = *city->templates.front();
    fl::GameObject* gate = piece.FindChild("Contents/Gate");
    // Fatal, as the next line reads a component through the pointer; the barrier and the wall
    // below are guarded the same way.
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->GetComponent<ItemInformationHolder>()->pointFllow) << "the camera has a point to look from";
    fl::GameObject* slow = piece.FindChild("Contents/SlowBarrier/Sandbags");
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->GetComponent<BarrierInformationHolder>()->typeBarrier, TypeBarrier::slowSpeed);
    fl::GameObject* wall = piece.FindChild("Contents/RideableWall/Body");
    ASSERT_NE(wall, nullptr);
    const auto* holder = wall->GetComponent<BarrierInformationHolder>();
    EXPECT_TRUE(holder->supportSkis);
    EXPECT_EQ(holder->typeFalling, TypeFalling::back) << "head-on it throws the runner back";
    // No row length is given in the document, so this also fixes the default: 3 rows x 2 = 6.
    EXPECT_FLOAT_EQ(wall->parent()->GetComponent<BarrierControllerScript>()->lengthBarrier, 6) << "three rows, one wall";

    fl::GameObject& road = *bonus->templates.front();
    std::vector<BonusRoadDownController*> platforms;
    road.GetComponentsInChildren(platforms, true);
    // Fatal, because the lines below read element 0.
    ASSERT_EQ(platforms.size(), 1u) << "two rows of 'd' in a lane are one platform";
    // The platform hangs two levels below the contents, inside a parent of its own, so its
    // grandparent is compared.
    EXPECT_EQ(platforms[0]->gameObject().parent()->parent(), road.GetComponent<TerrainInformationHandler>()->containDisplays.Get())
        << "among the contents the piece reset puts back";
    // The platform names itself as the object to move, the same wiring the platform test sets up
    // by hand.
    EXPECT_EQ(platforms[0]->parentTran.Get(), &platforms[0]->gameObject());
    EXPECT_NE(road.FindChild("Road"), nullptr) << "the solid lanes are road";
    std::vector<ChangeLightFenceHandler*> lights;
    road.GetComponentsInChildren(lights, true);
    ASSERT_EQ(lights.size(), 1u);
    // All three colours must have been loaded with the piece, which is what the material loader
    // registered above is for.
    EXPECT_TRUE(lights[0]->lightRed && lights[0]->lightGreen && lights[0]->lightYellow);
}

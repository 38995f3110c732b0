// The shipped catalogue as the loading scene hands it over: seven characters and ten boards in the
// order of their profile texts, every clip the runner may ask for on every character, each board's
// mesh, the display models of the result pages, and the board carried on the back.
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/ItemAddHeroManager.h"
#include "game/core/SkisController.h"
#include "game/items/ChangeMeshHoverboard.h"
#include "game/language/AllLanguagesManager.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;
using H = HeroControllerScript;

// Checks the game's characters and boards as they stand after a launch, by walking MC::listHeroUse
// and MC::listSkisUse and reading the components of the templates in them. The two tables pair a
// field's name with a pointer to that member, so one loop can read the field from each character
// and name it in a failure. ClipProblem turns the state of a clip into a message, and Shapes turns
// an object tree into sizes that can be compared. The fixture launches the game before each test
// body, because the lists are read straight away.
struct SingleClip {
    const char* name;
    Clip H::*clip;
};
// The same pairing for fields that hold several clips; it needs its own type because a pointer to
// member carries the type of the field.
struct ClipListField {
    const char* name;
    ClipList H::*list;
};

// Every clip the runner's choice of clips may play (the running style's clips, lane changes, jumps,
// rolls, falls, crashes, the board, flights, the balloon, the menus).
const SingleClip kClips[] = {
    {"aniRunNormal", &H::aniRunNormal},
    {"aniRunMagnet", &H::aniRunMagnet},
    {"aniRunSkis", &H::aniRunSkis},
    {"aniRunSkisMagnet", &H::aniRunSkisMagnet},
    {"aniRunRocket", &H::aniRunRocket},
    {"aniRunRocketMagnet", &H::aniRunRocketMagnet},
    {"aniRunJumper", &H::aniRunJumper},
    {"aniRunCable", &H::aniRunCable},
    {"aniRunCableMagnet", &H::aniRunCableMagnet},
    {"aniRunBonus", &H::aniRunBonus},
    {"aniLeftNormal", &H::aniLeftNormal},
    {"aniRightNormal", &H::aniRightNormal},
    {"aniLeftMagnet", &H::aniLeftMagnet},
    {"aniRightMagnet", &H::aniRightMagnet},
    {"aniLeftRocket", &H::aniLeftRocket},
    {"aniRightRocket", &H::aniRightRocket},
    {"aniLeftRocketMagnet", &H::aniLeftRocketMagnet},
    {"aniRightRocketMagnet", &H::aniRightRocketMagnet},
    {"aniLeftSkis", &H::aniLeftSkis},
    {"aniRightSkis", &H::aniRightSkis},
    {"aniLeftSkisMagnet", &H::aniLeftSkisMagnet},
    {"aniRightSkisMagnet", &H::aniRightSkisMagnet},
    {"aniLeftSkisWall", &H::aniLeftSkisWall},
    {"aniRightSkisWall", &H::aniRightSkisWall},
    {"aniLeftSkisWallMagnet", &H::aniLeftSkisWallMagnet},
    {"aniRightSkisWallMagnet", &H::aniRightSkisWallMagnet},
    {"aniFallNormal", &H::aniFallNormal},
    {"aniFallMagnet", &H::aniFallMagnet},
    {"aniFallSkis", &H::aniFallSkis},
    {"aniFallSkisMagnet", &H::aniFallSkisMagnet},
    {"aniFallRocket", &H::aniFallRocket},
    {"aniFallJumper", &H::aniFallJumper},
    {"aniFallCable", &H::aniFallCable},
    {"aniDieFront", &H::aniDieFront},
    {"aniDieBack", &H::aniDieBack},
    {"aniDieBackScene", &H::aniDieBackScene},
    {"aniDieCatch", &H::aniDieCatch},
    {"aniMoveUp", &H::aniMoveUp},
    {"aniMoveDown", &H::aniMoveDown},
    {"aniDriver", &H::aniDriver},
    {"aniIdleMenu", &H::aniIdleMenu},
    {"aniActionMenu", &H::aniActionMenu},
    {"aniOhNoMenu", &H::aniOhNoMenu},
    {"aniSideLeft", &H::aniSideLeft},
    {"aniSideRight", &H::aniSideRight},
    {"aniCallSkis", &H::aniCallSkis},
};
// Each of these lists must hold at least one clip, and each clip in it must pass the same check as
// the single ones.
const ClipListField kClipLists[] = {
    {"aniJumpNormal", &H::aniJumpNormal},
    {"aniJumpPower", &H::aniJumpPower},
    {"aniJumpMagnet", &H::aniJumpMagnet},
    {"aniJumpMagnetPower", &H::aniJumpMagnetPower},
    {"aniJumpSkis", &H::aniJumpSkis},
    {"aniJumpSkisPower", &H::aniJumpSkisPower},
    {"aniJumpSkisMagnet", &H::aniJumpSkisMagnet},
    {"aniJumpSkisMagnetPower", &H::aniJumpSkisMagnetPower},
    {"aniDownNormal", &H::aniDownNormal},
    {"aniDownMagnet", &H::aniDownMagnet},
    {"aniDownSkis", &H::aniDownSkis},
    {"aniDownSkisMagnet", &H::aniDownSkisMagnet},
    {"aniLeftCable", &H::aniLeftCable},
    {"aniRightCable", &H::aniRightCable},
    {"aniLeftCableMagnet", &H::aniLeftCableMagnet},
    {"aniRightCableMagnet", &H::aniRightCableMagnet},
};

// What is wrong with one clip of a character: missing, not held by its clip player, or moving
// parts the character does not have.
std::string ClipProblem(fl::GameObject& copy, const Clip& clip) {
    // The order matters: the clip's name is read further down, so an empty clip has to return
    // first. An empty result means that no problem was found.
    if (!clip) return "no clip";
    auto* player = copy.GetComponent<fl::Animation>();
    if (!player) return "no clip player";
    // Clips are matched by name and not by pointer, so another clip object with the same name
    // counts as held. Empty entries in the player's list are skipped before their name is read.
    const bool held = std::any_of(player->clips.begin(), player->clips.end(),
                                  [&](const Clip& c) { return c && c->name == clip->name; });
    if (!held) return "clip '" + clip->name + "' is not among the player's clips";
    return "";
}

struct CatalogueTest : ShippedGameTest {
    // A failed launch is a fatal failure in SetUp, so the test body does not run on lists that
    // were never filled.
    void SetUp() override { ASSERT_TRUE(game.Launch()); }
};

TEST_F(CatalogueTest, SevenCharactersInTheOrderOfTheirProfiles) {
    // The profile's first line names the character.
    const char* const names[] = {"Max", "Stella", "Tadita", "Akio", "Runubis", "Rock Star", "Kiki"};
    // Fatal, because the loop below uses the list's index to read names, which has seven entries.
    ASSERT_EQ(MC::listHeroUse.size(), 7u);
    ASSERT_EQ(AllLanguagesManager::NestedCount("heroInfoHero"), 7u);
    std::set<std::string> codes;
    for (size_t i = 0; i < MC::listHeroUse.size(); ++i) {
        const auto* hero = MC::listHeroUse[i]->GetComponent<HeroControllerScript>();
        ASSERT_TRUE(hero) << "template " << i;
        // Codes are gathered in a set, where a repeated code adds nothing; two characters sharing
        // one would leave six entries and fail the last check.
        codes.insert(hero->idHero);
        // noteHero picks the profile text, so it has to equal the character's place in the list
        // for text and character to match.
        EXPECT_EQ(hero->noteHero, static_cast<int>(i)) << hero->idHero;
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means that the text begins with "Name: " and the expected name, whatever follows.
        EXPECT_EQ(AllLanguagesManager::GetNested("heroInfoHero", hero->noteHero, 0)
                      .rfind(std::string("Name: ") + names[i], 0),
                  0u)
            << hero->idHero;
        // Both sides are true or false together: index 0 must have no positive cost, and each
        // later index must have one.
        EXPECT_EQ(hero->costHero > 0, i > 0) << "only the first character is free: " << hero->idHero;
        EXPECT_TRUE(hero->modelIdelStun && hero->modelIdelWin && hero->modelIdelLose) << hero->idHero;
    }
    EXPECT_EQ(codes.size(), 7u) << "each character has its own code";
}

TEST_F(CatalogueTest, EveryCharacterHoldsEveryClipTheRunnerMayAskFor) {
    fl::World& world = fl::World::Current();
    for (const auto& tmpl : MC::listHeroUse) {
        // The checks run on a copy, so the setup below does not alter the template that later
        // tests or characters rely on. The rotation is the identity quaternion, with w first.
        fl::GameObject* copy = world.Instantiate(*tmpl, {500, 0, 0}, fl::Quat(1, 0, 0, 0));
        auto* hero = copy->GetComponent<HeroControllerScript>();
        ASSERT_TRUE(hero);
        // Called before any clip is read, so the fields and the clip player are checked in the
        // state this setup leaves them in.
        hero->SetupShowMenu(2);
        for (const SingleClip& c : kClips) {
            // Applies the table's member pointer to this character, which reads the field that
            // c.name names.
            const std::string problem = ClipProblem(*copy, hero->*c.clip);
            EXPECT_EQ(problem, "") << "character " << hero->idHero << ", clip " << c.name;
        }
        for (const ClipListField& c : kClipLists) {
            const ClipList& list = hero->*c.list;
            // Checked apart from the loop below, which would pass without a single check on an
            // empty list.
            EXPECT_FALSE(list.empty()) << "character " << hero->idHero << ", clip list " << c.name;
            for (const Clip& clip : list)
                EXPECT_EQ(ClipProblem(*copy, clip), "")
                    << "character " << hero->idHero << ", clip list " << c.name;
        }
        // Every track of every clip moves a part the character has.
        EXPECT_EQ(copy->GetComponent<fl::Animation>()->CheckBindings(), "") << "character " << hero->idHero;
        // The three display models are separate objects with their own clip players, so the check
        // on the character's copy says nothing about them.
        for (fl::AssetRef<fl::GameObject> H::*model :
             {&H::modelIdelStun, &H::modelIdelWin, &H::modelIdelLose}) {
            fl::GameObject* shown = world.Instantiate(*(hero->*model), {500, 0, 0}, fl::Quat(1, 0, 0, 0));
            auto* player = shown->GetComponent<fl::Animation>();
            ASSERT_TRUE(player) << "character " << hero->idHero << ", display model " << shown->name();
            EXPECT_EQ(player->CheckBindings(), "") << "character " << hero->idHero << ", " << shown->name();
            // Removed at once, so that copies do not pile up in the world over three models for
            // each of seven characters.
            world.DestroyImmediate(shown);
        }
        world.DestroyImmediate(copy);
    }
}

// The shape of each piece a character is drawn with, by piece: a recolour has the same shapes.
std::map<std::string, std::array<int, 3>> Shapes(const fl::GameObject& object) {
    // Keyed by the object's name: if two pieces in one tree share a name, the one visited later
    // replaces the earlier.
    std::map<std::string, std::array<int, 3>> shapes;
    // A lambda cannot name itself, so it receives itself as self and passes that on to recurse
    // into the children.
    auto walk = [&](auto& self, const fl::GameObject& o) -> void {
        if (const auto* r = o.GetComponent<fl::MeshRenderer>(); r && r->mesh) {
            // Sizes become whole hundredths of a unit, cut off and not rounded: 0.254 and 0.258
            // both give 25. Tiny differences therefore do not make two shapes distinct. Only the
            // piece's own scale is applied, not that of its parents.
            const fl::Vec3 size = r->mesh->bounds().size() * o.transform().localScale() * 100.0f;
            shapes[o.name()] = {int(size.x), int(size.y), int(size.z)};
        }
        for (const auto& child : o.children()) self(self, *child);
    };
    walk(walk, object);
    return shapes;
}

TEST_F(CatalogueTest, EveryCharacterHasAShapeOfItsOwn) {
    // The maps are not const because the head lookup uses operator[], which adds a zero size for a
    // missing name. Two characters without a HeadMesh would thus compare equal and fail.
    std::vector<std::map<std::string, std::array<int, 3>>> shapes;
    for (const auto& tmpl : MC::listHeroUse) shapes.push_back(Shapes(*tmpl->FindChild("Model")));
    for (size_t i = 0; i < shapes.size(); ++i)
        for (size_t j = i + 1; j < shapes.size(); ++j) {
            // Maps are equal only when both the piece names and all their sizes agree, so one
            // differing piece is enough. Starting j at i + 1 compares each pair once, 21 pairs for
            // seven characters.
            EXPECT_NE(shapes[i], shapes[j]) << "characters " << i << " and " << j << " are built alike";
            // Their heads differ (hair, headwear, ears): what shows from behind.
            EXPECT_NE(shapes[i]["HeadMesh"], shapes[j]["HeadMesh"]) << "characters " << i << " and " << j;
        }
}

TEST_F(CatalogueTest, TenBoardsEachWithItsMeshAndAPlaceOnEveryBody) {
    const char* const names[] = {"Tourister 2000", "Outspace SL",   "Splitex G Force", "Speedster",
                                 "Impedus Magnus", "Hunny Bunny",   "Rock Guitar",     "Gold Wings of Horus",
                                 "Kareta",         "Turbo GX Sport"};
    ASSERT_EQ(MC::listSkisUse.size(), 10u);
    std::set<std::string> codes;
    // Holds mesh addresses, so two boards that share one mesh object count once and the total
    // falls below ten.
    std::set<const fl::Mesh*> meshes;
    for (size_t i = 0; i < MC::listSkisUse.size(); ++i) {
        const fl::GameObject& board = *MC::listSkisUse[i];
        const auto* skis = board.GetComponent<SkisController>();
        ASSERT_TRUE(skis) << "board " << i;
        codes.insert(skis->idSkis);
        // Again a test of how the text begins: here the board's name comes first, with no "Name: "
        // before it.
        EXPECT_EQ(AllLanguagesManager::GetNested("heroInfoHoverboard", skis->noteSkis, 0).rfind(names[i], 0),
                  0u)
            << skis->idSkis;
        const auto* renderer = board.GetComponentInChildren<fl::MeshRenderer>(true);
        // Fatal, since the mesh pointer is taken from the renderer on the next line.
        ASSERT_TRUE(renderer && renderer->mesh) << "board " << skis->idSkis << " has no mesh";
        meshes.insert(renderer->mesh.get());
        const auto* place = board.GetComponent<ItemAddHeroManager>();
        ASSERT_TRUE(place) << skis->idSkis;
        for (const auto& tmpl : MC::listHeroUse) {
            const std::string& body = tmpl->GetComponent<HeroControllerScript>()->codeBody;
            // A board lists its places by body code, not by character, so characters with the same
            // codeBody are served by one entry.
            EXPECT_TRUE(std::any_of(place->setupItem.begin(), place->setupItem.end(),
                                    [&](const SetupItemBody& e) { return e.codeBody == body; }))
                << "board " << skis->idSkis << " has no place on body " << body;
        }
        // The board on the back knows this board's look.
        for (const auto& tmpl : MC::listHeroUse) {
            const auto* look = tmpl->GetComponentInChildren<ChangeMeshHoverboard>(true);
            ASSERT_TRUE(look) << "character " << tmpl->name() << " carries no board";
            // The id and the mesh must be found in the same entry; an entry with the right id but
            // no mesh does not count.
            EXPECT_TRUE(
                std::any_of(look->listHoverboard.begin(), look->listHoverboard.end(),
                            [&](const SetupMeshHoverboard& r) { return r.id == skis->idSkis && r.mesh; }))
                << tmpl->name() << " cannot carry board " << skis->idSkis;
        }
    }
    EXPECT_EQ(codes.size(), 10u);
    EXPECT_EQ(meshes.size(), 10u) << "each board has a shape of its own";
}

TEST_F(CatalogueTest, TheCarriedBoardLeavesTheRunnerReadableFromBehind) {
    // From behind (looking along +z) the board on the back is narrower than the shoulders and
    // shorter than the runner, so most of the runner shows around it.
    MC::totalSkis = 3;
    // Frames run after the number of owned boards is set and before the first copy is made.
    game.Run(0.1);
    for (const auto& tmpl : MC::listHeroUse) {
        fl::GameObject* copy = fl::World::Current().Instantiate(*tmpl, {500, 0, 0}, fl::Quat(1, 0, 0, 0));
        // Gives the new copy a few frames to settle before its board's visibility and bounds are
        // read.
        game.Run(0.05);
        const fl::GameObject* back = copy->FindChild("BackBoard");
        const fl::GameObject* torso = copy->FindChild("TorsoMesh");
        ASSERT_TRUE(back && torso) << tmpl->name();
        // A hidden board would make the size checks below meaningless, so it must be showing
        // first.
        ASSERT_TRUE(back->activeInHierarchy()) << tmpl->name() << ": boards owned, none carried";
        const fl::Bounds b = back->GetComponent<fl::MeshRenderer>()->worldBounds();
        // World bounds include the scales and rotations of the parents, so board and torso are
        // measured along the same axes: x is width and y is height as seen from behind.
        const fl::Bounds t = torso->GetComponent<fl::MeshRenderer>()->worldBounds();
        const fl::Vec3 bs = b.size(), ts = t.size();
        EXPECT_LT(bs.x, ts.x) << tmpl->name() << ": the board is wider than the back";
        // The height is held to a fixed limit in world units, while the width is compared with
        // this character's own torso.
        EXPECT_LT(bs.y, 0.8f) << tmpl->name() << ": the board hides the runner's height";
        fl::World::Current().DestroyImmediate(copy);
    }
}

}  // namespace
}  // namespace game::test

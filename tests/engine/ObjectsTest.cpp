// Objects, components, handles, activation and copying.
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "tests/support/UnreceivedCalls.h"

using namespace fl;
using fltest::Linker;
using fltest::Log;
using fltest::Recorder;

namespace {

// Exercises the object model through a bare World with no content files. Recorder components write
// their hook calls to a shared log, which the tests compare as an exact list, clearing it between
// steps so that each list covers one action. Activation hooks show up in the log as soon as the
// call returns, while Start, Update and destruction wait for world.Tick.
struct ObjectsTest : ::testing::Test {
    World world;
    void SetUp() override {
        fltest::RegisterTestComponents();
        // The log outlives the fixture, so entries from an earlier test would otherwise lead the
        // first comparison.
        Log().clear();
    }
    Recorder* AddRecorder(GameObject* g, const std::string& tag) {
        auto* r = g->AddComponent<Recorder>();
        r->tag = tag;
        return r;
    }
};

}  // namespace

TEST_F(ObjectsTest, HandlesReadEmptyOnceTheFrameHasDestroyedTheirObject) {
    GameObject* g = world.CreateGameObject("a");
    Ref<GameObject> ref(g);
    Ref<Recorder> comp(g->AddComponent<Recorder>());
    world.Destroy(g);
    EXPECT_TRUE(ref) << "destroy is deferred to the end of the frame";
    // The tick carries out the pending destroy, and the handle to the component empties along with
    // the one to its object.
    world.Tick(1.0 / 60);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    // A new object in the reused slot is not reachable through the old handle.
    GameObject* h = world.CreateGameObject("b");
    // The old handle has to tell the destroyed object from its successor, so matching on the slot
    // alone would fail here.
    EXPECT_FALSE(ref);
    EXPECT_EQ(Ref<GameObject>(h).Get(), h);
}

TEST_F(ObjectsTest, DestroyWithDelayWaitsForGameTime) {
    GameObject* g = world.CreateGameObject("a");
    Ref<GameObject> ref(g);
    world.Destroy(g, 0.5f);
    // 24 ticks of 0.02 s make 0.48 s, just short of the 0.5 s delay.
    for (int i = 0; i < 24; ++i) world.Tick(0.02);
    EXPECT_TRUE(ref);
    world.Tick(0.02);  // game time reaches 0.5 s
    EXPECT_FALSE(ref);
}

TEST_F(ObjectsTest, HooksRunInOrderAndNotOnInactiveObjects) {
    GameObject* parent = world.CreateGameObject("p");
    parent->SetActive(false);
    GameObject* child = world.CreateGameObject("c", parent);
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    world.Tick(0.02);
    EXPECT_TRUE(Log().empty()) << "nothing runs on an inactive hierarchy";

    // Both objects wake inside this call, parent first, and each gets Awake and OnEnable before
    // the next is touched. Start is left to the next tick, where every Start precedes every
    // Update.
    parent->SetActive(true);
    EXPECT_EQ(Log(), (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    Log().clear();
    world.Tick(0.02);
    EXPECT_EQ(Log(), (std::vector<std::string>{"p.Start", "c.Start", "p.Update", "c.Update"}));
    Log().clear();

    parent->SetActive(false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    Log().clear();
    world.Tick(0.02);
    EXPECT_TRUE(Log().empty());

    // A child switched off while its parent is off stays off when the parent comes back.
    child->SetActive(false);
    parent->SetActive(true);
    // Awake and Start are not repeated on a second activation. The child adds nothing either: it
    // was already inactive through its parent when it was switched off, so no second OnDisable is
    // logged.
    EXPECT_EQ(Log(), (std::vector<std::string>{"p.OnEnable"}));
    EXPECT_FALSE(child->activeInHierarchy());
}

TEST_F(ObjectsTest, StartRunsAfterEveryAwakeAndBeforeTheFirstUpdate) {
    GameObject* a = world.CreateGameObject("a");
    auto* ra = AddRecorder(a, "a");
    // Uses up a's Start and its first Update, so the lists below hold only what b brings and a's
    // later updates.
    world.Tick(0.02);
    Log().clear();
    // Created mid-frame by a running component: it ticks from the next frame on.
    GameObject* b = world.CreateGameObject("b");
    AddRecorder(b, "b");
    EXPECT_EQ(Log(), (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
    Log().clear();
    world.Tick(0.02);
    // The new component's Start comes ahead of even the older object's Update, so an Update can
    // rely on everything present having started.
    EXPECT_EQ(Log(), (std::vector<std::string>{"b.Start", "a.Update", "b.Update"}));
    EXPECT_EQ(ra->updates, 2);
}

TEST_F(ObjectsTest, DisabledComponentSkipsUpdateButKeepsItsPlace) {
    GameObject* g = world.CreateGameObject("g");
    auto* r = AddRecorder(g, "g");
    world.Tick(0.02);
    r->SetEnabled(false);
    world.Tick(0.02);
    // Still 1 from the first tick; the tick spent disabled added nothing, and the third tick below
    // makes it 2.
    EXPECT_EQ(r->updates, 1);
    r->SetEnabled(true);
    world.Tick(0.02);
    EXPECT_EQ(r->updates, 2);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "g.Start"), 1) << "Start runs once in a component's life";
}

// A handle to something within the copied tree must point to its counterpart in the copy, or the
// copy would drive the original's children. `many` mixes both kinds, with `outside` staying as it
// is and `inner` being remapped.
TEST_F(ObjectsTest, InstantiateRemapsHandlesInsideTheCopyAndKeepsOutsideOnes) {
    GameObject* outside = world.CreateGameObject("outside");
    GameObject* root = world.CreateGameObject("root");
    GameObject* inner = world.CreateGameObject("inner", root);
    auto* rec = AddRecorder(inner, "inner");
    auto* link = root->AddComponent<Linker>();
    link->target = inner;
    link->recorder = rec;
    link->many = {Ref<GameObject>(outside), Ref<GameObject>(inner)};
    link->count = 7;
    // Switched off to show that a component's enabled flag is copied along with its fields.
    link->SetEnabled(false);

    GameObject* copy = world.Instantiate(*root);
    auto* copyLink = copy->GetComponent<Linker>();
    ASSERT_NE(copyLink, nullptr);
    GameObject* copyInner = copy->FindChild("inner");
    ASSERT_NE(copyInner, nullptr);
    EXPECT_NE(copyInner, inner);
    EXPECT_EQ(copyLink->target.Get(), copyInner);
    EXPECT_EQ(copyLink->recorder.Get(), copyInner->GetComponent<Recorder>());
    EXPECT_EQ(copyLink->many[0].Get(), outside);
    EXPECT_EQ(copyLink->many[1].Get(), copyInner);
    EXPECT_EQ(copyLink->count, 7);
    EXPECT_FALSE(copyLink->enabled());
    EXPECT_EQ(copyInner->GetComponent<Recorder>()->tag, "inner");
}

// The position given is in world space even with a parent. The parent stands at x = 10 and the
// copy is asked for at x = 1, so its local x becomes 1 - 10 = -9.
TEST_F(ObjectsTest, InstantiateAtAPlaceUnderAParent) {
    GameObject* parent = world.CreateGameObject("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    GameObject* tmpl = world.CreateGameObject("tmpl");
    GameObject* copy = world.Instantiate(*tmpl, {1, 2, 3}, QuatFromEuler({0, 90, 0}), parent);
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_NEAR(copy->transform().position().x, 1, 1e-5);
    EXPECT_NEAR(copy->transform().localPosition().x, -9, 1e-5);
    EXPECT_NEAR(copy->transform().forward().x, 1, 1e-5);
}

TEST_F(ObjectsTest, SendMessageCallsOperationsByNameWithTheirArgument) {
    GameObject* g = world.CreateGameObject("g");
    auto* link = g->AddComponent<Linker>();
    EXPECT_TRUE(g->SendMessage("Bump"));
    EXPECT_TRUE(g->SendMessage("Add", 5));
    EXPECT_TRUE(g->SendMessage("Scale", 2.5f));
    EXPECT_TRUE(g->SendMessage("Scale", 2));  // an int fits a float operation
    EXPECT_TRUE(g->SendMessage("Label", std::string("hi")));
    {
        // Collects the reports of unreceived messages while in scope, so the two failing sends can
        // be counted here.
        test::AllowUnreceivedCalls unreceived;
        EXPECT_FALSE(g->SendMessage("Missing"));
        EXPECT_FALSE(g->SendMessage("Label", 3)) << "a wrong argument type is not called";
        EXPECT_FALSE(g->TrySendMessage("Missing"));
        // Three calls return false but only two are reported: the unknown name and the wrong
        // argument type. TrySendMessage is the form for a receiver that may be absent.
        ASSERT_EQ(unreceived.messages.size(), 2u) << "a message nobody takes is reported; a try is not";
        EXPECT_NE(unreceived.messages[0].find("'Missing'"), std::string::npos);
        EXPECT_NE(unreceived.messages[0].find("'g'"), std::string::npos) << "names the object";
    }
    EXPECT_EQ(link->count, 6);
    EXPECT_FLOAT_EQ(link->speed, 5.0f);
    // Still the text from the accepted call, so the refused integer left the label alone.
    EXPECT_EQ(link->label, "hi");
}

TEST_F(ObjectsTest, LookupsFindComponentsAndChildren) {
    GameObject* root = world.CreateGameObject("root");
    GameObject* a = world.CreateGameObject("a", root);
    GameObject* b = world.CreateGameObject("b", a);
    auto* rec = AddRecorder(b, "deep");
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rec);
    // A bare name is searched for below the direct children too, while a path has to follow the
    // hierarchy in order, which is why "b/a" finds nothing.
    EXPECT_EQ(root->FindChild("b"), b);
    EXPECT_EQ(root->FindChild("a/b"), b);
    EXPECT_EQ(root->FindChild("b/a"), nullptr);
    // A lookup from the world starts its path at the root object's own name, unlike FindChild,
    // whose path starts below the object asked.
    EXPECT_EQ(world.Find("root/a/b"), b);
    a->SetActive(false);
    // b itself was never switched off; its inactive parent is enough to hide it unless inactive
    // objects are asked for.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), rec);
}

TEST_F(ObjectsTest, ReparentingKeepsTheWorldPlacementAndFollowsTheNewParentsActivity) {
    GameObject* p = world.CreateGameObject("p");
    p->transform().SetLocalPosition({0, 5, 0});
    p->SetActive(false);
    GameObject* g = world.CreateGameObject("g");
    g->transform().SetLocalPosition({1, 1, 1});
    AddRecorder(g, "g");
    Log().clear();
    // The local position is recomputed to hold the world one: y stays 1 under a parent at y = 5,
    // so the local y is 1 - 5 = -4. Moving under an inactive parent also disables g at once,
    // without a SetActive call on it.
    g->transform().SetParent(&p->transform());
    EXPECT_NEAR(g->transform().localPosition().y, -4, 1e-5);
    EXPECT_NEAR(g->transform().position().y, 1, 1e-5);
    EXPECT_EQ(Log(), (std::vector<std::string>{"g.OnDisable"}));
}

TEST_F(ObjectsTest, SceneLoadKeepsObjectsMarkedToSurvive) {
    world.SetSceneLoader([](std::string_view name, std::vector<std::unique_ptr<GameObject>>& roots) {
        roots.push_back(std::make_unique<GameObject>(std::string(name) + "-root"));
        return std::string{};
    });
    GameObject* keep = world.CreateGameObject("keep");
    world.DontDestroyOnLoad(keep);
    // Held as a handle because the object is destroyed by the scene change, after which a plain
    // pointer would dangle.
    Ref<GameObject> gone(world.CreateGameObject("gone"));
    world.LoadScene("Next");
    world.Tick(0.02);
    EXPECT_EQ(world.activeSceneName(), "Next");
    EXPECT_FALSE(gone);
    EXPECT_NE(world.Find("keep"), nullptr);
    EXPECT_NE(world.Find("Next-root"), nullptr);
}

TEST_F(ObjectsTest, TransformVersionChangesWhenAnAncestorMoves) {
    GameObject* p = world.CreateGameObject("p");
    GameObject* c = world.CreateGameObject("c", p);
    (void)c->transform().localToWorld();
    // The version is read before the parent moves. A greater number afterwards tells a holder of
    // cached world data that it is stale, even though the child's own local position was never
    // set.
    const auto v = c->transform().version();
    p->transform().SetLocalPosition({0, 0, -3});
    EXPECT_GT(c->transform().version(), v);
    EXPECT_NEAR(c->transform().position().z, -3, 1e-6);
}

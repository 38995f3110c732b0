// The runner taking sky coins and items: a coin counts only once its mesh has shown, and every
// pick-up plays its burst and sound where it was taken.
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/Collider.h"
#include "tests/game/items/SkyFixture.h"
#include "tests/game/runner/RunnerFixture.h"

namespace game::test {
namespace {

// Puts sky coins and power-ups in the way of a real runner and checks what is counted, hidden,
// shown and heard. Launch readies one object and sets it on the runner, Run lets the contact
// happen, and PlayingEffect then looks through a burst pool for the effect that started. Revealing
// has to come before the contact, because a coin whose mesh has not shown is not counted.
struct SkyPickUpTest : RunnerFixture {
    HighItemsControllerManager* sky = nullptr;
    std::vector<fl::AudioSource*> voices;
    void SetUp() override {
        RunnerFixture::SetUp();
        RegisterSkyComponents();
        fl::AppConfig headless;
        headless.headless = true;
        fl::InstallAudio(world, headless);
        sky = AddSkyPool(world);
        ASSERT_TRUE(sky);
        voices = AddVoices(world, 2);
    }
    // A sky object rolled a little ahead, revealed as a flight would reveal it when `reveal`, then
    // put where the runner's next step touches it.
    fl::GameObject* Launch(fl::GameObject& object, bool reveal) {
        object.SetActive(true);
        object.transform().SetPosition({0, 1, 4});
        auto* holder = object.GetComponent<ItemInformationHolder>();
        holder->CallStart();
        if (reveal) {
            // The flag is up just for this one call, so the object is revealed but the runner is
            // not in a flight when it touches it.
            MC::useJumper = true;
            holder->UpdateShowItems();
            MC::useJumper = false;
        }
        object.transform().SetPosition(Position() + fl::Vec3(0, 1, 0));
        return &object;
    }
    // Gives the first effect whose particles are playing, or null when none are. It reads the
    // particle system on the first child, so each pooled effect needs one there.
    const fl::GameObject* PlayingEffect(const std::vector<fl::Ref<fl::GameObject>>& pool) const {
        for (const auto& effect : pool)
            if (effect->children().front()->GetComponent<fl::ParticleSystem>()->IsPlaying())
                return effect.Get();
        return nullptr;
    }
};

TEST_F(SkyPickUpTest, ASkyCoinCountsOnlyOnceShownAndBurstsWhereItWasTaken) {
    for (bool reveal : {false, true}) {
        SCOPED_TRACE(reveal ? "revealed" : "still hidden");
        MC::coinPlayer = 0;
        fl::GameObject* coin = Launch(*sky->listCoins[reveal ? 1 : 0], reveal);
        // The position is kept before the run, since the burst must appear where the coin was,
        // whatever happens to the coin afterwards.
        const fl::Vec3 at = coin->transform().position();
        Run(0.2);
        EXPECT_EQ(MC::coinPlayer, reveal ? 1 : 0);
        EXPECT_EQ(coin->activeSelf(), !reveal);
        const fl::GameObject* burst = PlayingEffect(sky->listParEatCoins);
        ASSERT_EQ(burst != nullptr, reveal);
        if (!reveal) {
            // An uncounted coin stays active on top of the runner, so it is put away before the
            // second pass launches the other one.
            coin->SetActive(false);
            continue;
        }
        EXPECT_EQ(burst->transform().position(), at);
        EXPECT_EQ(voices[0]->clip, fl::Assets::Load<fl::AudioClip>("sounds/coin.ogg"));
    }
}

TEST_F(SkyPickUpTest, ASkyItemBurstsWithItsOwnSound) {
    fl::GameObject* sneakers = nullptr;
    for (const auto& item : sky->listItems)
        if (item->GetComponent<ItemInformationHolder>()->typeItem == TypeItems::sneaker)
            sneakers = item.Get();
    ASSERT_TRUE(sneakers);
    Launch(*sneakers, true);
    const fl::Vec3 at = sneakers->transform().position();
    Run(0.2);
    EXPECT_TRUE(MC::usePower);
    EXPECT_FALSE(sneakers->activeSelf());
    const fl::GameObject* burst = PlayingEffect(sky->listParEatItems);
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->transform().position(), at);
    EXPECT_EQ(voices[0]->clip, fl::Assets::Load<fl::AudioClip>("sounds/powerup.ogg"));
    // Items and coins have separate burst pools, and taking an item must leave the coin pool idle.
    EXPECT_EQ(PlayingEffect(sky->listParEatCoins), nullptr);
}

TEST_F(SkyPickUpTest, SkyLinesHangAcrossTheBodyOfAFlyingRunner) {
    for (float height : {hero->jumpRocketHeight, hero->jumpCableHeight, hero->jumpJumperHeight}) {
        runner->transform().SetPosition({0, height, 0});
        // The sky height must lie strictly between the bottom and top of the body collider at each
        // of the three flight heights, or a runner flying in the right lane could pass over or
        // under the line.
        const fl::Bounds body = runner->FindChild("BodyCollider")->GetComponent<fl::Collider>()->bounds();
        EXPECT_GT(sky->heighItems, body.min().y) << height;
        EXPECT_LT(sky->heighItems, body.max().y) << height;
    }
}

}  // namespace
}  // namespace game::test

// The effect pools: the sparkle that follows a revealed coin and the pick-up bursts with their sound;
// the first idle effect is taken, and with all of them busy nothing is shown.
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "tests/game/items/SkyFixture.h"

namespace game::test {
namespace {

// Looks at the first child alone, so the effect needs at least one child and that child needs a
// particle system; front() on an empty list is undefined.
bool FirstChildPlaying(const fl::GameObject& effect) {
    return effect.children().front()->GetComponent<fl::ParticleSystem>()->IsPlaying();
}

TEST_F(SkyTest, PickUpBurstsTakeTheFirstIdleEffectPlayTheirSoundAndSkipWhenAllAreBusy) {
    const std::vector<fl::AudioSource*> voices = AddVoices(world, 6);
    Step(10);  // coin sounds wait 0.1 s after the last one
    const auto coinClip = fl::Assets::Load<fl::AudioClip>("sounds/coin.ogg");
    const auto itemClip = fl::Assets::Load<fl::AudioClip>("sounds/powerup.ogg");
    struct Case {
        const char* name;
        // A reference to the controller's own list, so the checks see the very effects that the
        // play calls move.
        const std::vector<fl::Ref<fl::GameObject>>& pool;
        fl::AssetRef<fl::AudioClip> clip;
        bool coin;
    };
    const Case cases[] = {
        {"coins", sky->listParEatCoins, coinClip, true},
        {"items", sky->listParEatItems, itemClip, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto play = [&](const fl::Vec3& at) {
            if (c.coin)
                sky->PlayEffectEatCoins(at);
            else
                sky->PlayEffectEatItems(at);
        };
        // The last check needs a second effect that stays idle while the first is reused.
        ASSERT_GE(c.pool.size(), 2u);
        // Frees the voices from the previous case's sound, so the first play below can be expected
        // on voice 0.
        for (const auto& voice : voices) voice->Stop();
        // No time passes inside this loop, so each effect taken stays busy and call i has to land
        // on effect i. The x position doubles as a tag: with three effects they end at 0, 1 and 2.
        for (size_t i = 0; i < c.pool.size(); ++i) {
            const fl::Vec3 at{static_cast<float>(i), 1, 2};
            play(at);
            fl::GameObject& effect = *c.pool[i];
            EXPECT_TRUE(effect.activeInHierarchy());
            EXPECT_EQ(effect.transform().position(), at);
            for (const auto& child : effect.children())
                EXPECT_TRUE(child->GetComponent<fl::ParticleSystem>()->IsPlaying()) << "every burst starts";
            if (i == 0) {
                EXPECT_TRUE(voices[0]->IsPlaying());
                EXPECT_EQ(voices[0]->clip, c.clip);
                EXPECT_FLOAT_EQ(voices[0]->pitch, c.coin ? MC::pitchCoin : 1.0f);
            }
        }
        // One call more than the pool holds. Taking a busy effect would pull its x away from its
        // index, which the next loop would catch.
        play({9, 9, 9});
        for (size_t i = 0; i < c.pool.size(); ++i)
            EXPECT_EQ(c.pool[i]->transform().position().x, static_cast<float>(i)) << "all busy: none moves";

        Step(75);  // the bursts are over
        for (const auto& effect : c.pool) EXPECT_FALSE(FirstChildPlaying(*effect));
        // Effect 0 was left at x 0, so 7 proves that this call moved it.
        play({7, 1, 2});
        EXPECT_EQ(c.pool[0]->transform().position().x, 7) << "the first idle one again";
        EXPECT_TRUE(FirstChildPlaying(*c.pool[0]));
        EXPECT_FALSE(FirstChildPlaying(*c.pool[1]));
    }
}

TEST_F(SkyTest, CoinSparklesFollowTheirCoinUntilAllAreBusy) {
    fl::GameObject* coin = world.CreateGameObject("Coin");
    coin->transform().SetPosition({3, 4, 5});
    const size_t n = sky->listParCoins.size();
    ASSERT_GE(n, 2u);
    // The extra call finds every sparkle busy, so the coin must end with n children and not n + 1.
    for (size_t i = 0; i < n + 1; ++i) sky->PlayEffectCoin(*coin);
    ASSERT_EQ(coin->children().size(), n) << "one sparkle each until none is idle";
    for (const auto& sparkle : sky->listParCoins) {
        EXPECT_EQ(sparkle->transform().parent(), &coin->transform());
        EXPECT_EQ(sparkle->transform().position(), fl::Vec3(3, 4, 5));
        EXPECT_TRUE(sparkle->GetComponentInChildren<fl::ParticleSystem>()->IsPlaying());
    }
    // Only the coin is moved, from z 5 to 3; the sparkle gets there by being its child.
    coin->transform().Translate({0, 0, -2});
    Step();
    EXPECT_EQ(sky->listParCoins.front()->transform().position(), fl::Vec3(3, 4, 3))
        << "it travels with the coin";

    // The finished sparkles still hang on the first coin. Being idle depends on the particles and
    // not on the parent, so the next call takes the first one over to the other coin.
    Step(75);
    fl::GameObject* other = world.CreateGameObject("OtherCoin");
    sky->PlayEffectCoin(*other);
    EXPECT_EQ(sky->listParCoins.front()->transform().parent(), &other->transform());
    EXPECT_EQ(other->children().size(), 1u);
}

}  // namespace
}  // namespace game::test

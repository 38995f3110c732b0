// The golden run: the shipped game in-process, a returning player, seed 7 and 1/60 s frames, played
// by golden_run.txt. Every 120 frames the registry's snapshot and the runner's and the chaser's
// world transforms are hashed; the checkpoints must match golden_run.hash. Any change of what the
// game does shows here. When a change is meant, tools/golden-run.sh records the new checkpoints
// and the commit says why they moved. The hash holds for one build (the test preset's compiler
// and flags), not across compilers.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/RegistrySnapshot.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;

constexpr int kFrames = 2400;
constexpr int kEvery = 120;

uint64_t Fnv1a(const std::string& text, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

void AppendTransform(std::string& out, const char* name, const fl::GameObject* g) {
    char line[256];
    if (!g) {
        std::snprintf(line, sizeof line, "%s none\n", name);
    } else {
        const fl::Vec3 p = g->transform().position();
        const fl::Quat r = g->transform().rotation();
        std::snprintf(line, sizeof line, "%s %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", name, p.x, p.y, p.z, r.x, r.y,
                      r.z, r.w);
    }
    out += line;
}

std::string Checkpoint(int frame, const ShippedGame& game) {
    std::string state = std::to_string(frame) + "\n" + RegistrySnapshot().dump() + "\n";
    AppendTransform(state, "runner", MC::mainCharacter.Get());
    const PageMainGameController* page = game.Page();
    AppendTransform(state, "chaser", page ? page->createEnemyLeft.Get() : nullptr);
    char line[64];
    std::snprintf(line, sizeof line, "%d %016" PRIx64, frame, Fnv1a(state));
    return line;
}

TEST(GoldenRunTest, TheScriptedRunMatchesItsRecordedCheckpoints) {
    ShippedGame game;
    game.config.scriptFile = FL_GOLDEN_SCRIPT;
    ASSERT_TRUE(game.Launch());
    std::vector<std::string> checkpoints;
    for (int frame = 1; frame <= kFrames; ++frame) {
        game.Frame();
        if (frame % kEvery == 0) checkpoints.push_back(Checkpoint(frame, game));
    }
    std::ostringstream got;
    for (const auto& c : checkpoints) got << c << "\n";

    if (const char* record = std::getenv("FL_GOLDEN_RECORD"); record && *record) {
        std::ofstream(FL_GOLDEN_HASH) << got.str();
        std::printf("recorded %s:\n%s", FL_GOLDEN_HASH, got.str().c_str());
        return;
    }
    std::ifstream in(FL_GOLDEN_HASH);
    ASSERT_TRUE(in) << "no recorded checkpoints: run tools/golden-run.sh";
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') expected.push_back(line);
    ASSERT_EQ(checkpoints.size(), expected.size());
    for (size_t i = 0; i < checkpoints.size(); ++i)
        ASSERT_EQ(checkpoints[i], expected[i]) << "the run first differs at this checkpoint (frame, hash)";
}

}  // namespace
}  // namespace game::test

// Replays the fuzz target's seed corpus, and a fixed set of mutations of it, in the normal build, so
// every compiler and the sanitizer build run the fuzz checks even where libFuzzer is not available.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::string Mutate(std::string input, std::mt19937& random) {
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits && !input.empty(); ++i) {
        const std::size_t at = random() % input.size();
        switch (random() % 5) {
            case 0:
                input[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                input.erase(at, 1 + random() % 8);
                break;
            case 2:
                input.insert(at, input.substr(random() % input.size(), 1 + random() % 16));
                break;
            case 3:
                input.insert(at, 1, "%;\n\r+&=\0"[random() % 8]);
                break;
            default:
                input.resize(at);
                break;
        }
    }
    return input;
}

TEST(FuzzCorpus, SeedsAndTheirMutationsKeepEveryInvariant) {
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(FL_FUZZ_CORPUS_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        seeds.push_back(text.str());
    }
    ASSERT_FALSE(seeds.empty());
    std::mt19937 random(12345);
    for (const std::string& seed : seeds) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
        for (int i = 0; i < 3000; ++i) {
            const std::string input = Mutate(seed, random);
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        }
    }
}

}  // namespace

// soundgen: synthesises every sound the game plays into OGG Vorbis files (listed in
// content/sounds/README.md).
//   soundgen [output folder]   (default: content/sounds below the current folder)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "OggWriter.h"
#include "Sounds.h"

namespace soundgen {

void AddRunEffects(std::vector<Recipe>& out);
void AddWorldEffects(std::vector<Recipe>& out);
void AddVoices(std::vector<Recipe>& out);

const std::vector<Recipe>& EffectRecipes() {
    static const std::vector<Recipe> list = [] {
        std::vector<Recipe> all;
        AddRunEffects(all);
        AddWorldEffects(all);
        return all;
    }();
    return list;
}

const std::vector<Recipe>& VoiceRecipes() {
    static const std::vector<Recipe> list = [] {
        std::vector<Recipe> all;
        AddVoices(all);
        return all;
    }();
    return list;
}

}  // namespace soundgen

namespace {

// FNV-1a: a seed per file name that is the same on every machine and library.
uint64_t SeedOf(const char* name) {
    uint64_t h = 1469598103934665603ull;
    for (const char* p = name; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace soundgen;
    const std::filesystem::path dir = argc > 1 ? argv[1] : "content/sounds";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int failures = 0;
    uintmax_t bytes = 0;
    for (const auto* list : {&EffectRecipes(), &VoiceRecipes(), &MusicRecipes()}) {
        for (const Recipe& r : *list) {
            Noise::Seed(SeedOf(r.file));  // each sound its own stream: stable when others change
            Buffer sound = r.make();
            sound.Normalize(r.music ? 0.6f : 0.7f);  // headroom: the encoder overshoots a little
            std::string error;
            const std::filesystem::path path = dir / r.file;
            if (!WriteOgg(sound, path.string(), r.music ? 0.2f : 0.5f, error)) {
                std::fprintf(stderr, "soundgen: %s\n", error.c_str());
                ++failures;
                continue;
            }
            const auto size = std::filesystem::file_size(path, ec);
            bytes += size;
            std::printf("%-18s %6.2f s %7ju bytes  %s\n", r.file, static_cast<double>(sound.seconds()),
                        static_cast<uintmax_t>(size), r.what);
        }
    }
    std::printf("total %ju bytes\n", bytes);
    return failures == 0 ? 0 : 1;
}

// Every sound the shipped content names is there and decodes. The game itself plays a missing or
// broken sound file as silence (it is never worth refusing a scene for), so it is this check, not the
// scene loader, that keeps a lost sound out of a release.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/audio/AudioDecoder.h"
#include "engine/content/Assets.h"

namespace {

namespace fs = std::filesystem;

// Every string below the content folder's "sounds/" that a JSON value of `j` names.
void CollectSounds(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s.starts_with("sounds/")) out.insert(s);
    } else if (j.is_structured()) {
        for (const auto& v : j) CollectSounds(v, out);
    }
}

TEST(ShippedContentTest, EverySoundTheContentNamesDecodes) {
    fl::Assets::SetContentDir(fl::Assets::DefaultContentDir());
    std::set<std::string> sounds;
    for (const auto& entry : fs::recursive_directory_iterator(fl::Assets::ContentDir())) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << entry.path();
        CollectSounds(doc, sounds);
    }
    ASSERT_FALSE(sounds.empty()) << "the content names no sound at all";
    for (const std::string& name : sounds) {
        std::string error;
        const auto clip = fl::AudioDecoder::Load(name, error);
        EXPECT_TRUE(clip && !clip->samples.empty()) << name << ": " << error;
    }
}

}  // namespace

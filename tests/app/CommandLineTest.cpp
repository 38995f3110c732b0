// Command-line parsing: every option and the errors people actually make.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"

using fl::ParseCommandLine;

namespace {
fl::CommandLineResult Parse(std::vector<const char*> args,
                            std::span<const fl::CommandLineFlag> gameFlags = {}) {
    args.insert(args.begin(), "ferrolane");
    return ParseCommandLine(static_cast<int>(args.size()), args.data(), gameFlags);
}
}  // namespace

TEST(CommandLineTest, ReadsEveryOption) {
    auto r = Parse({"--headless", "--frames",     "600",          "--seed",          "7",
                    "--size",     "720x1280",     "--fullscreen", "--data-dir",      "/d",
                    "--stats",    "/s.json",      "--screenshot", "/p.png",          "--script",
                    "/in.txt",    "--frame-time", "0.02",         "--physics-debug", "--content-dir",
                    "/c"});
    ASSERT_EQ(r.error, "");
    const auto& c = r.config;
    EXPECT_TRUE(c.headless && c.fullscreen && c.physicsDebug);
    EXPECT_EQ(c.frames, 600);
    EXPECT_EQ(*c.seed, 7u);
    EXPECT_EQ(c.width, 720);
    EXPECT_EQ(c.height, 1280);
    // A headless run frames its picture for the screen the size asks for.
    EXPECT_EQ(c.virtualWidth, 720);
    EXPECT_EQ(c.virtualHeight, 1280);
    EXPECT_DOUBLE_EQ(c.fixedFrameSeconds, 0.02);
    EXPECT_EQ(c.dataDir, "/d");
    EXPECT_EQ(c.statsFile, "/s.json");
    EXPECT_EQ(c.screenshotFile, "/p.png");
    EXPECT_EQ(c.scriptFile, "/in.txt");
    EXPECT_EQ(c.contentDir, "/c");
}

TEST(CommandLineTest, RefusesWhatItCannotUse) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "--frames needs a whole number"},
        {{"--seed", "x"}, "--seed needs a whole number"},
        {{"--size", "540"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "0x10"}, "--size needs WIDTHxHEIGHT"},
        {{"--frame-time", "2"}, "--frame-time needs seconds"},
        {{"--what"}, "unknown option --what"},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames"},
        // A frame time that is not a number, or is not a length of time, would freeze or race the game.
        {{"--frame-time", "nan"}, "--frame-time needs seconds"},
        {{"--frame-time", "-nan"}, "--frame-time needs seconds"},
        {{"--frame-time", "inf"}, "--frame-time needs seconds"},
        {{"--frame-time", "-0.5"}, "--frame-time needs seconds"},
        {{"--frame-time", "0"}, "--frame-time needs seconds"},
        {{"--frames", "0"}, "--frames needs a whole number"},
        {{"--frames", "nan"}, "--frames needs a whole number"},
        {{"--seed", "nan"}, "--seed needs a whole number"},
        {{"--size", "nanxnan"}, "--size needs WIDTHxHEIGHT"},
        // An empty value is a mistake (an unset variable in a script), never "use the default".
        {{"--frames", ""}, "--frames needs a value"},
        {{"--seed", ""}, "--seed needs a value"},
        {{"--frame-time", ""}, "--frame-time needs a value"},
        {{"--size", ""}, "--size needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--content-dir", ""}, "--content-dir needs a value"},
        {{"--stats", ""}, "--stats needs a value"},
        {{"--screenshot", "", "--frames", "3"}, "--screenshot needs a value"},
        {{"--script", ""}, "--script needs a value"},
        // A tiny frame time would crawl through billions of frames; a missing value does not take
        // the next option as one.
        {{"--frame-time", "1e-300"}, "--frame-time needs seconds"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value, not the option --headless"},
        {{"--stats", "--frames", "3"}, "--stats needs a value, not the option --frames"},
    };
    for (const auto& c : cases) {
        auto r = Parse(c.args);
        EXPECT_NE(r.error.find(c.error), std::string::npos)
            << c.args[0] << " '" << (c.args.size() > 1 ? c.args[1] : "") << "': got: " << r.error;
    }
}

// The game adds flags of its own: given, they call the game back; without the game's list they are
// unknown like any other; --help lists them after the engine's options.
TEST(CommandLineTest, TheGamesFlagsAreItsOwn) {
    int autopilot = 0, other = 0;
    const fl::CommandLineFlag flags[] = {{"--autopilot", "let the bot play", [&] { ++autopilot; }},
                                         {"--other", "something else", [&] { ++other; }}};
    auto r = Parse({"--headless", "--autopilot", "--frames", "3"}, flags);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(autopilot, 1);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(r.config.headless);
    EXPECT_EQ(r.config.frames, 3);

    EXPECT_NE(Parse({"--autopilot"}).error.find("unknown option --autopilot"), std::string::npos);
    EXPECT_NE(Parse({"--autopilot", "--what"}, flags).error.find("unknown option --what"), std::string::npos);

    const std::string help = fl::CommandLineHelp("ferrolane", flags);
    EXPECT_NE(help.find("\n  --autopilot         let the bot play\n"), std::string::npos) << help;
    EXPECT_LT(help.find("--physics-debug"), help.find("--autopilot"));
    EXPECT_LT(help.find("--autopilot"), help.find("--other"));
    EXPECT_LT(help.find("--other"), help.find("--help"));
    EXPECT_EQ(fl::CommandLineHelp("ferrolane").find("--autopilot"), std::string::npos);
}

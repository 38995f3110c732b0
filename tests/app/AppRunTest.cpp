// The real game binary, run headless: it exits cleanly, writes its statistics, and a second launch
// reads back what the first stored; bad command lines and broken content are reported, never run
// as if all were well.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/render/Image.h"
#include "tests/support/GameProcess.h"

namespace {

int RunGame(const std::vector<std::string>& args) {
    return fl::test::RunGame(FL_GAME_BINARY, args);
}

nlohmann::json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

std::vector<std::string> ReadLines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of `lines` that contain `part`.
std::vector<std::string> LinesWith(const std::vector<std::string>& lines, const std::string& part) {
    std::vector<std::string> found;
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) found.push_back(l);
    return found;
}

// The shipped content as links, in which single files can be replaced or removed: each folder on the
// way to such a file becomes a real folder of links, so the shipped tree itself is never touched.
struct ContentCopy {
    std::filesystem::path root;

    explicit ContentCopy(std::filesystem::path at) : root(std::move(at)) {
        std::filesystem::create_directories(root);
        for (const auto& entry : std::filesystem::directory_iterator(fl::Assets::DefaultContentDir()))
            std::filesystem::create_symlink(entry.path(), root / entry.path().filename());
    }
    // The path of `file` in the copy, with nothing there yet.
    std::filesystem::path Own(const std::filesystem::path& file) {
        std::filesystem::path at = root;
        for (const auto& part : file.parent_path()) {
            at /= part;
            if (!std::filesystem::is_symlink(at)) continue;
            const auto shipped = std::filesystem::read_symlink(at);
            std::filesystem::remove(at);
            std::filesystem::create_directory(at);
            for (const auto& entry : std::filesystem::directory_iterator(shipped))
                std::filesystem::create_symlink(entry.path(), at / entry.path().filename());
        }
        std::filesystem::remove(root / file);
        return root / file;
    }
    void Remove(const std::filesystem::path& file) { Own(file); }
    void Write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(Own(file)) << text;
    }
    // The shipped JSON of `file`, changed by `edit`, in its place.
    void Edit(const std::filesystem::path& file, const std::function<void(nlohmann::json&)>& edit) {
        nlohmann::json doc = ReadJson(fl::Assets::DefaultContentDir() / file);
        edit(doc);
        Write(file, doc.dump(1));
    }
};

// The first string field `key` anywhere in `j`.
nlohmann::json* FirstField(nlohmann::json& j, const std::string& key) {
    if (j.is_object()) {
        if (auto it = j.find(key); it != j.end() && it->is_string()) return &*it;
        for (auto& [k, v] : j.items())
            if (auto* found = FirstField(v, key)) return found;
    } else if (j.is_array()) {
        for (auto& v : j)
            if (auto* found = FirstField(v, key)) return found;
    }
    return nullptr;
}

struct AppRunTest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fl-app-" + std::to_string(getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

}  // namespace

TEST_F(AppRunTest, HeadlessRunWritesStatisticsAndReachesTheMainScene) {
    const auto stats = dir / "s.json";
    ASSERT_EQ(RunGame({"--headless", "--frames", "120", "--seed", "1", "--data-dir", (dir / "data").string(),
                       "--stats", stats.string()}),
              0);
    auto j = ReadJson(stats);
    EXPECT_EQ(j["frames"], 120);
    EXPECT_EQ(j["scene"], "MainGame") << "the loading scene hands over by name";
    for (const char* key : {"simMsMedian", "simMsP99", "allocsPerFrame", "peakRssMb", "drawCallsPerFrame"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_GE(j["simMsP99"].get<double>(), j["simMsMedian"].get<double>());
    EXPECT_TRUE(j["registry"].is_object());
}

TEST_F(AppRunTest, ASecondLaunchReadsBackWhatTheFirstStored) {
    const auto data = (dir / "data").string();
    const auto stats = dir / "s.json";
    for (int launch = 1; launch <= 2; ++launch) {
        ASSERT_EQ(RunGame({"--headless", "--frames", "30", "--data-dir", data, "--stats", stats.string()}),
                  0);
        EXPECT_EQ(ReadJson(stats)["registry"]["totalUseGame"], launch);
    }
}

// The window path end to end: under a virtual X display when there is one to start, otherwise on
// SDL's offscreen driver. Mesa leaves a few bytes behind in a driver it has unloaded, which the leak
// checker cannot attribute; that one check is off for this run only.
TEST_F(AppRunTest, WindowedRunOpensDrawsAScreenshotAndClosesCleanly) {
    const auto shot = dir / "shot.png";
    const std::string args = std::string(FL_GAME_BINARY) + " --frames 20 --size 270x480 --screenshot " +
                             shot.string() + " --data-dir " + (dir / "data").string();
    const bool haveXvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null " +
                                (haveXvfb ? "xvfb-run -a -s '-screen 0 800x600x24' " + args
                                          : "env -u DISPLAY SDL_VIDEODRIVER=offscreen " + args);
    ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 100u);
}

// The picture asked for on the command line is the run's result: when it cannot be written the
// run fails and says why.
TEST_F(AppRunTest, AScreenshotIsWrittenOrTheRunFailsSayingSo) {
    struct Case {
        const char* where;
        bool written;
    };
    for (const Case& c : {Case{"shot.png", true}, Case{"no-such-folder/shot.png", false}}) {
        SCOPED_TRACE(c.where);
        const auto shot = dir / c.where;
        const auto log = dir / "stderr.txt";
        const int status = fl::test::RunGame(FL_GAME_BINARY,
                                             {"--headless", "--frames", "5", "--data-dir", (dir / "data").string(),
                                              "--screenshot", shot.string()},
                                             log);
        EXPECT_EQ(std::filesystem::exists(shot), c.written);
        std::ifstream in(log);
        const std::string errors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (c.written) {
            EXPECT_EQ(status, 0) << errors;
            EXPECT_GT(std::filesystem::file_size(shot), 100u);
        } else {
            EXPECT_NE(status, 0);
            EXPECT_NE(errors.find("screenshot"), std::string::npos) << errors;
            EXPECT_NE(errors.find(shot.string()), std::string::npos) << errors;
        }
    }
}

// --autopilot is the game's flag, not the engine's: the binary lists it and takes it.
TEST_F(AppRunTest, TheBinaryTakesTheGamesOwnFlags) {
    std::string help;
    if (FILE* out = popen((std::string(FL_GAME_BINARY) + " --help").c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) help.append(buffer, n);
        EXPECT_EQ(pclose(out), 0);
    }
    EXPECT_NE(help.find("  --autopilot         let the bot play\n"), std::string::npos) << help;
    EXPECT_EQ(RunGame({"--headless", "--autopilot", "--frames", "3", "--data-dir", (dir / "data").string()}),
              0);
}

TEST_F(AppRunTest, BadCommandLinesAreRefusedWithStatusTwo) {
    EXPECT_EQ(RunGame({"--headless", "--frames", "ten"}), 2);
    EXPECT_EQ(RunGame({"--bogus"}), 2);
    EXPECT_EQ(RunGame({"--headless", "--screenshot", "x.png"}), 2) << "a screenshot needs --frames";
    EXPECT_EQ(RunGame({"--help"}), 0);

    // Each line would otherwise run (a few frames, so that a line taken for good still ends): the
    // refusal comes first, names the option, and nothing is run.
    const std::string data = (dir / "data").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--frame-time", "nan"}, "--frame-time"},
        {{"--frame-time", "inf"}, "--frame-time"},
        {{"--frame-time", "-0.02"}, "--frame-time"},
        {{"--frame-time", "0"}, "--frame-time"},
        {{"--frames", "0"}, "--frames"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--content-dir", ""}, "--content-dir"},
        {{"--stats", ""}, "--stats"},
        {{"--script", ""}, "--script"},
        {{"--script", dir.string()}, dir.string() + " is a folder"},
        {{"--script", (dir / "none.txt").string()}, "cannot open input script"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "5", "--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto log = dir / "stderr.txt";
        EXPECT_EQ(fl::test::RunGame(FL_GAME_BINARY, args, log), 2) << c.args[0] << " '" << c.args[1] << "'";
        EXPECT_EQ(LinesWith(ReadLines(log), c.message).size(), 1u)
            << c.args[0] << " '" << c.args[1] << "': the refusal should say " << c.message;
        EXPECT_FALSE(std::filesystem::exists(data)) << "nothing runs on a refused line";
        std::filesystem::remove_all(data);
    }
}

// Content the game cannot use. A main scene that will not load leaves nothing to play: the run
// stops on the loading screen and fails, saying why. A sound or the texts table cannot stop the
// game: the run goes on to the main scene and says once what is missing.
TEST_F(AppRunTest, BrokenContentIsReportedOnceAndNeverPassesForSuccess) {
    using Json = nlohmann::json;
    struct Case {
        const char* what;
        std::function<void(ContentCopy&)> breakIt;
        int exitCode;
        const char* file;    // named by exactly one line on stderr...
        const char* reason;  // ...which also says this
    };
    const Case cases[] = {
        {"main scene missing", [](ContentCopy& c) { c.Remove("scenes/MainGame.json"); }, 1,
         "scenes/MainGame.json", "cannot open"},
        {"main scene not JSON", [](ContentCopy& c) { c.Write("scenes/MainGame.json", "{\"objects\": ["); }, 1,
         "scenes/MainGame.json", "not valid JSON"},
        {"main scene with an unknown field",
         [](ContentCopy& c) {
             c.Edit("scenes/MainGame.json",
                    [](Json& d) { d["objects"][0]["components"][0]["fieldOfVeiw"] = 60; });
         },
         1, "scenes/MainGame.json", "unknown field"},
        {"main scene with an unknown component",
         [](ContentCopy& c) {
             c.Edit("scenes/MainGame.json", [](Json& d) {
                 d["objects"][0]["components"].push_back({{"type", "NoSuchComponent"}});
             });
         },
         1, "scenes/MainGame.json", "NoSuchComponent"},
        {"main scene with a button bound to nothing",
         [](ContentCopy& c) {
             c.Edit("scenes/MainGame.json", [](Json& d) {
                 Json* method = FirstField(d, "method");
                 ASSERT_TRUE(method) << "the main scene binds no operation by name";
                 *method = "NoSuchOperation";
             });
         },
         1, "scenes/MainGame.json", "NoSuchOperation"},
        {"a sound missing", [](ContentCopy& c) { c.Remove("sounds/coin.ogg"); }, 0, "sounds/coin.ogg",
         "cannot open"},
        {"a sound that is not one", [](ContentCopy& c) { c.Write("sounds/jump.ogg", "OggS but not really"); },
         0, "sounds/jump.ogg", "OGG"},
        {"texts missing", [](ContentCopy& c) { c.Remove("language/texts.json"); }, 0, "language/texts.json",
         "cannot be read"},
        {"texts table empty",
         [](ContentCopy& c) { c.Edit("language/texts.json", [](Json& d) { d["texts"] = Json::object(); }); },
         0, "language/texts.json", "no texts"},
    };
    constexpr int kFrames = 300;  // well past the hand-over to the main scene and its first menus
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = dir / ("run" + std::to_string(++n));
        ContentCopy content(run / "content");
        c.breakIt(content);
        const auto stats = run / "s.json";
        const auto log = run / "stderr.txt";
        const int code = fl::test::RunGame(
            FL_GAME_BINARY,
            {"--headless", "--frames", std::to_string(kFrames), "--content-dir", content.root.string(),
             "--data-dir", (run / "data").string(), "--stats", stats.string()},
            log);
        EXPECT_EQ(code, c.exitCode);
        const auto said = LinesWith(ReadLines(log), c.file);
        EXPECT_EQ(said.size(), 1u) << "stderr:\n" << std::ifstream(log).rdbuf();
        if (!said.empty()) {
            EXPECT_NE(said[0].find(c.reason), std::string::npos) << said[0];
        }
        if (!std::filesystem::exists(stats)) {
            ADD_FAILURE() << "no statistics: the run did not get going";
            continue;
        }
        const Json j = ReadJson(stats);
        if (c.exitCode == 0) {
            EXPECT_EQ(j["scene"], "MainGame");
            EXPECT_EQ(j["frames"], kFrames);
        } else {
            EXPECT_EQ(j["scene"], "Loading");
            EXPECT_LT(j["frames"].get<int>(), kFrames)
                << "the run stops instead of idling on the loading screen";
        }
    }
}

// The same main-scene failure in a window: the game gives way to a page that says which file did
// not load, and the run still ends in failure when the window closes (here: after its frames).
TEST_F(AppRunTest, WindowedRunShowsWhyTheMainSceneDidNotLoadAndFails) {
    ContentCopy content(dir / "content");
    content.Write("scenes/MainGame.json", "{\"objects\": [");
    const auto shot = dir / "shot.png";
    const auto log = dir / "stderr.txt";
    const std::string args = std::string(FL_GAME_BINARY) + " --frames 200 --size 270x480 --screenshot " +
                             shot.string() + " --content-dir " + content.root.string() + " --data-dir " +
                             (dir / "data").string();
    const bool haveXvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null " +
                                (haveXvfb ? "xvfb-run -a -s '-screen 0 800x600x24' " + args
                                          : "env -u DISPLAY SDL_VIDEODRIVER=offscreen " + args);
    const int status = std::system((command + " 2>" + log.string()).c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 1) << command;
    EXPECT_EQ(LinesWith(ReadLines(log), "scenes/MainGame.json").size(), 1u);

    fl::Image picture;
    std::string error;
    ASSERT_TRUE(fl::Image::Load(shot, picture, error)) << error;
    // The page's own dark red fills the corners where the loading screen would show...
    const fl::Rgba8 page = fl::Rgba8::From({0.12f, 0.05f, 0.06f, 1});
    for (auto [x, y] : {std::pair{2, 2}, std::pair{picture.width() - 3, picture.height() - 3}}) {
        const fl::Rgba8 p = picture.At(x, y);
        EXPECT_NEAR(p.r, page.r, 6) << x << "," << y;
        EXPECT_NEAR(p.g, page.g, 6) << x << "," << y;
        EXPECT_NEAR(p.b, page.b, 6) << x << "," << y;
    }
    // ...and light text is written on it.
    bool ink = false;
    for (int y = 0; y < picture.height() && !ink; ++y)
        for (int x = 0; x < picture.width() && !ink; ++x) {
            const fl::Rgba8 p = picture.At(x, y);
            ink = p.r > 200 && p.g > 200 && p.b > 200;
        }
    EXPECT_TRUE(ink) << "no text on the page";
}

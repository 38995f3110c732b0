// The game binary on data folders that are not in the state it left them: a damaged device
// identifier, a store another program holds locked, a folder it may only read, a second copy of the
// game on the same folder, statistics that cannot be written. The progress a player has must show
// and must never be overwritten or dropped without a word.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/ModulesController.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/prefs/StoreLockHolder.h"
#include "tests/prefs/TempDir.h"
#include "tests/prefs/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using MC = game::ModulesController;
using fl::test::ReadAll;
using fl::test::WriteAll;

constexpr int kSeededCoins = 1234;

// The game binary as a child process with its standard error on a pipe; killed and reaped when it
// is dropped still running.
class GameChild {
  public:
    explicit GameChild(const std::vector<std::string>& args, bool unprivileged = false) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], STDERR_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            if (unprivileged && !fl::test::DropPrivileges()) ::_exit(126);
            std::vector<std::string> copy = args;
            std::string binary = FL_GAME_BINARY;
            std::vector<char*> argv{binary.data()};
            for (auto& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        errFd = fds[0];
    }
    ~GameChild() {
        Kill();
        if (errFd >= 0) ::close(errFd);
    }
    GameChild(const GameChild&) = delete;
    GameChild& operator=(const GameChild&) = delete;

    // Reads standard error until `text` shows (true) or the game closes it (false).
    bool WaitForError(const std::string& text) {
        while (err.find(text) == std::string::npos) {
            if (!ReadSome()) return false;
        }
        return true;
    }

    // Reads the rest of standard error and waits for the exit; the exit code, or -1 for a signal.
    int Wait() {
        while (ReadSome()) {
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Kill() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    pid_t pid = -1;
    std::string err;

  private:
    bool ReadSome() {
        char buffer[4096];
        ssize_t got;
        do got = ::read(errFd, buffer, sizeof buffer);
        while (got < 0 && errno == EINTR);
        if (got <= 0) return false;
        err.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    int errFd = -1;
};

std::size_t CountLines(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        if (text.substr(from, end - from).find(needle) != std::string::npos) ++count;
        from = end + 1;
    }
    return count;
}

// Every file under `dir` with its bytes, to show a run changed nothing there.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        files[fs::relative(entry.path(), dir).string()] =
            entry.is_regular_file() ? ReadAll(entry.path()) : "/";
    return files;
}

class DataFolderRunTest : public ::testing::Test {
  public:  // the case tables' lambdas take the fixture by reference
    void SetUp() override {
        ::unsetenv(game::SaveLoadDataController::kCheckKeySetting);
        fs::create_directories(data);
        fs::create_directories(out);
    }
    void TearDown() override {
        // Folders made read-only by a test must be writable again to be removed.
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path, ec)) {
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, ec);
        }
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        MC::ResetToClassDefaults();
    }

    // The data folder as a returning player leaves it: coins, the guide done.
    void SeedProgress() {
        fl::DataFolder::SetDataDir(data);
        MC::ResetToClassDefaults();
        game::SaveLoadDataController::UseDeviceKey();
        MC::totalCoin = kSeededCoins;
        game::ModulesControllerSave::SaveCoin();
        MC::gameGuide = "NO";
        game::ModulesControllerSave::SaveGameGuide();
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        MC::ResetToClassDefaults();
    }

    std::vector<std::string> Args(int frames) const {
        return {"--headless", "--seed",      "3",       "--frames",      std::to_string(frames),
                "--data-dir", data.string(), "--stats", Stats().string()};
    }
    fs::path Stats() const { return out / "stats.json"; }
    nlohmann::json Registry() const {
        std::ifstream in(Stats());
        if (!in) return {};
        const auto stats = nlohmann::json::parse(in, nullptr, false);
        return stats.is_object() && stats.contains("registry") ? stats["registry"] : nlohmann::json{};
    }
    fs::path Prefs() const { return data / std::string(fl::PlayerPrefs::kFileName); }

    // Runs the game to its end; its exit code, standard error in `err`.
    int Run(int frames, std::string& err, bool unprivileged = false) {
        std::error_code ec;
        if (fs::is_regular_file(Stats(), ec)) fs::remove(Stats(), ec);
        GameChild game(Args(frames), unprivileged);
        const int rc = game.Wait();
        err = game.err;
        return rc;
    }

    fl::test::TempDir dir;
    fs::path data = dir / "data";
    fs::path out = dir / "out";
};

TEST_F(DataFolderRunTest, ADamagedDeviceIdentifierKeepsTheProgress) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"garbage", [](const fs::path& id) { WriteAll(id, "\x01\x02 not an identifier\n"); }},
        {"emptied", [](const fs::path& id) { WriteAll(id, ""); }},
        {"removed", [](const fs::path& id) { fs::remove(id); }},
        {"a folder in its place",
         [](const fs::path& id) {
             fs::remove(id);
             fs::create_directory(id);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directories(data);
        SeedProgress();
        c.damage(data / "device-id");
        for (int launch = 1; launch <= 2; ++launch) {
            SCOPED_TRACE("launch " + std::to_string(launch));
            std::string err;
            ASSERT_EQ(Run(30, err), 0) << err;
            const auto registry = Registry();
            EXPECT_EQ(registry["totalCoin"], kSeededCoins) << err;
            EXPECT_EQ(registry["gameGuide"], "NO") << "the first-run guide is not due again";
        }
    }
}

TEST_F(DataFolderRunTest, WithNoReadableDeviceIdentifierTheOldProgressIsKeptAside) {
    SeedProgress();
    WriteAll(data / "device-id", "??\n");
    WriteAll(data / "device-id.copy", "");
    std::string err;
    ASSERT_EQ(Run(30, err), 0) << err;
    EXPECT_EQ(Registry()["totalCoin"], 0) << "the old entries cannot be checked any more";

    fs::path kept;
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(std::string(fl::PlayerPrefs::kFileName) + ".", 0) == 0 &&
            name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos)
            kept = entry.path();
    }
    ASSERT_FALSE(kept.empty()) << "the store was not kept aside: " << err;
    EXPECT_NE(err.find(kept.string()), std::string::npos)
        << "the message says where the progress is: " << err;
    fl::PrefStore old(kept);
    EXPECT_EQ(old.GetString("SaveCoin"), std::to_string(kSeededCoins)) << "kept unchanged, pairs and all";
    EXPECT_TRUE(old.HasKey("SaveCoinmh"));
    EXPECT_EQ(old.GetString("SaveGameGuide"), "NO");

    // The new store is the game's from now on.
    ASSERT_EQ(Run(30, err), 0) << err;
    EXPECT_EQ(Registry()["totalUseGame"], 2);
}

// The player has played today already, so the launch count is the one entry this launch writes.
TEST_F(DataFolderRunTest, AStoreLockedByAnotherProgramIsSavedOnceItLetsGo) {
    SeedProgress();
    std::string err;
    ASSERT_EQ(Run(30, err), 0) << err;
    fl::test::StoreLockHolder holder(Prefs());
    ASSERT_TRUE(holder.locked);
    GameChild game(Args(600));
    ASSERT_TRUE(game.WaitForError("locked")) << "the game does not say the store is locked: " << game.err;
    holder.Release();
    EXPECT_EQ(game.Wait(), 0) << game.err;
    EXPECT_EQ(Registry()["totalCoin"], kSeededCoins);

    fl::PrefStore store(Prefs());
    EXPECT_EQ(store.GetInt("SaveTotalUseGame", 0), 2) << "the launch was counted: " << game.err;
    EXPECT_EQ(store.GetString("SaveCoin"), std::to_string(kSeededCoins));
}

TEST_F(DataFolderRunTest, ChangesStillLockedOutAtExitAreReported) {
    SeedProgress();
    std::string err;
    ASSERT_EQ(Run(30, err), 0) << err;
    fl::test::StoreLockHolder holder(Prefs());
    ASSERT_TRUE(holder.locked);
    EXPECT_NE(Run(60, err), 0) << "lost changes are a failed run: " << err;
    EXPECT_NE(err.find("not saved"), std::string::npos) << err;
    holder.Release();
    fl::PrefStore store(Prefs());
    EXPECT_EQ(store.GetInt("SaveTotalUseGame", 0), 1) << "the report was honest";
}

TEST_F(DataFolderRunTest, AReadOnlyDataFolderShowsTheSavedProgress) {
    struct Case {
        const char* name;
        std::function<void(DataFolderRunTest&)> leave;  // the state the last game left the folder in
    };
    const std::vector<Case> cases = {
        {"closed cleanly", [](DataFolderRunTest& t) { t.SeedProgress(); }},
        {"left open by a killed game: log and index beside the store",
         [](DataFolderRunTest& t) {
             const pid_t child = ::fork();
             if (child == 0) {
                 t.SeedProgress();  // closes the store: open it again and end without closing it
                 fl::PlayerPrefs::Open(t.Prefs());
                 fl::PlayerPrefs::SetInt("SaveTotalUseGame", 7);
                 const bool saved = fl::PlayerPrefs::Save();
                 ::_exit(saved ? 0 : 1);
             }
             int status = 0;
             ::waitpid(child, &status, 0);
             ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
             ASSERT_TRUE(fs::exists(t.Prefs().string() + "-wal"));
         }},
        {"left open by a killed game, its index since removed",
         [](DataFolderRunTest& t) {
             const pid_t child = ::fork();
             if (child == 0) {
                 t.SeedProgress();
                 fl::PlayerPrefs::Open(t.Prefs());
                 fl::PlayerPrefs::SetInt("SaveTotalUseGame", 7);
                 ::_exit(fl::PlayerPrefs::Save() ? 0 : 1);
             }
             int status = 0;
             ::waitpid(child, &status, 0);
             ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
             ASSERT_TRUE(fs::remove(t.Prefs().string() + "-shm"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directories(data);
        c.leave(*this);
        ASSERT_TRUE(fl::test::GiveToUnprivileged(dir.path));
        fl::test::MakeReadOnly(data);
        const auto before = Snapshot(data);

        std::string err;
        ASSERT_EQ(Run(30, err, true), 0) << err;
        const auto registry = Registry();
        EXPECT_EQ(registry["totalCoin"], kSeededCoins) << err;
        EXPECT_EQ(registry["gameGuide"], "NO");
        EXPECT_EQ(CountLines(err, "will not be kept"), 1u) << "said once: " << err;
        EXPECT_EQ(Snapshot(data), before) << "nothing in the folder changed";
        fs::permissions(data, fs::perms::owner_all);
    }
}

TEST_F(DataFolderRunTest, ASecondCopyOnTheSameDataFolderIsRefused) {
    SeedProgress();
    auto first = std::make_unique<GameChild>(Args(1000000));
    // The first copy holds the lock once it runs; wait for it (generously: this is not a timing check).
    const fs::path lockFile = data / "instance.lock";
    bool held = false;
    for (int i = 0; i < 6000 && !held; ++i) {
        const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
            ::close(fd);
        }
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(held) << "the running game holds no lock on its data folder";

    std::string err;
    EXPECT_NE(Run(30, err), 0) << "a second copy on the same folder runs";
    EXPECT_NE(err.find(data.string()), std::string::npos) << err;
    EXPECT_NE(err.find(std::to_string(first->pid)), std::string::npos) << "names the running copy: " << err;
    EXPECT_FALSE(fs::exists(Stats())) << "the refused copy did not run";

    first->Kill();  // as kill -9: the lock file stays behind, its lock goes with the process
    first.reset();
    ASSERT_TRUE(fs::exists(lockFile));
    ASSERT_EQ(Run(30, err), 0) << "a stale lock file blocks the next launch: " << err;
    EXPECT_EQ(Registry()["totalCoin"], kSeededCoins);
}

TEST_F(DataFolderRunTest, StatisticsLeaveNoTemporaryFileBehind) {
    std::string err;
    // The statistics' name is taken by a folder: the write fails, and says so, and leaves nothing.
    fs::create_directory(Stats());
    EXPECT_EQ(Run(10, err), 1) << err;
    EXPECT_NE(err.find("stats.json"), std::string::npos) << err;
    EXPECT_EQ(Snapshot(out).size(), 1u) << "only the folder in the way is there";
    fs::remove_all(out);
    fs::create_directory(out);

    // Another writer's temporary file beside the statistics does not stop this one.
    fs::create_directory(out / "stats.json.tmp");
    EXPECT_EQ(Run(10, err), 0) << err;
    EXPECT_TRUE(Registry().is_object());
    EXPECT_EQ(Snapshot(out).size(), 2u) << "the statistics and the other writer's folder";
}

}  // namespace

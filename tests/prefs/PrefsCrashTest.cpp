// Crash safety with a real process: a writer saving in a loop is killed with SIGKILL at a random moment;
// the file must open cleanly and hold exactly the state of a completed Save, at least the last one the
// writer reported as returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/prefs/PrefStore.h"
#include "tests/prefs/CrashScript.h"
#include "tests/prefs/StoreLockHolder.h"
#include "tests/prefs/TempDir.h"

extern char** environ;

namespace fl {
namespace {

// A running writer process whose stdout is a pipe; killed and reaped when destroyed.
class Writer {
  public:
    explicit Writer(const std::filesystem::path& file) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string program = FL_PREFS_CRASH_WRITER, path = file.string();
        char* argv[] = {program.data(), path.data(), nullptr};
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        readFd = fds[0];
    }
    ~Writer() {
        Kill();
        if (readFd >= 0) ::close(readFd);
    }

    // Reads reports until `stopAfterFirst` and one arrived, or end of file; returns false at end of file.
    bool ReadReports(bool stopAfterFirst) {
        char buffer[4096];
        while (true) {
            const ssize_t got = ::read(readFd, buffer, sizeof buffer);
            if (got <= 0) return false;
            const int before = lastReported;
            for (ssize_t i = 0; i < got; ++i) {
                if (buffer[i] == '\n') {
                    // "~N": iteration N is pending behind another program's lock; "N": saved.
                    if (partial[0] == '~') {
                        lastPending = std::stoi(partial.substr(1));
                    } else {
                        lastReported = std::stoi(partial);
                    }
                    partial.clear();
                } else {
                    partial += buffer[i];
                }
            }
            if (stopAfterFirst && lastReported > before) return true;
        }
    }

    int Kill() {
        if (pid <= 0) return -1;
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }

    pid_t pid = -1;
    int readFd = -1;
    int lastReported = 0;  // the last iteration whose Save returned true
    int lastPending = 0;   // the last iteration whose Save left it pending behind a lock
    std::string partial;
};

TEST(PrefsCrashTest, KilledWriterLosesNoSavedEntry) {
    test::TempDir dir;
    const auto file = dir / "preferences.sqlite";
    std::mt19937 random{std::random_device{}()};
    int stored = 0;  // the iteration the file held after the previous kill
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Writer writer(file);
        ASSERT_GT(writer.pid, 0);
        ASSERT_TRUE(writer.ReadReports(true)) << "the writer stopped before its first save";
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150000)(random)));
        const int status = writer.Kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended early, status " << status;
        writer.ReadReports(false);  // reports written before the kill are still in the pipe
        const int reported = std::max(writer.lastReported, stored);

        PrefStore store(file);
        ASSERT_TRUE(store.MovedAsideTo().empty()) << "the file did not open cleanly after the kill";
        stored = store.GetInt(test::kCrashCounterKey, 0);
        // The save after the last report may have committed before the kill, never more.
        ASSERT_TRUE(stored == reported || stored == reported + 1) << stored << " vs reported " << reported;
        const auto expected = test::CrashModel::After(stored);
        for (const auto& [key, value] : expected) {
            if (const auto* text = std::get_if<std::string>(&value)) {
                ASSERT_EQ(store.GetString(key, "<absent>"), *text) << key;
            } else {
                ASSERT_EQ(store.GetInt(key, INT32_MIN), std::get<int>(value)) << key;
            }
        }
        // Deleted entries stay deleted, and nothing of a later, uncommitted iteration shows.
        for (int i = 1; i <= stored + 1; ++i) {
            const std::string key = "log" + std::to_string(i);
            ASSERT_EQ(store.HasKey(key), expected.count(key) == 1) << key;
        }
    }
}

// The same with another program taking the file's write lock while the writer saves: killed while the
// lock is held (its Saves pending), or after the lock was let go and the pending changes went in with a
// later Save. Either way the file holds a completed Save, and every Save reported as returned.
TEST(PrefsCrashTest, KilledWriterBehindAnotherProgramsLockLosesNoSavedEntry) {
    test::TempDir dir;
    const auto file = dir / "preferences.sqlite";
    std::mt19937 random{std::random_device{}()};
    const auto pause = [&](int maxMicroseconds) {
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxMicroseconds)(random)));
    };
    int stored = 0;
    for (int round = 0; round < 8; ++round) {
        const bool killWhileLocked = round % 2 == 0;
        SCOPED_TRACE("round " + std::to_string(round) + (killWhileLocked ? ", killed while locked" : ""));
        Writer writer(file);
        ASSERT_GT(writer.pid, 0);
        ASSERT_TRUE(writer.ReadReports(true)) << "the writer stopped before its first save";
        {
            test::StoreLockHolder holder(file);
            ASSERT_TRUE(holder.locked);
            pause(100000);
            if (!killWhileLocked) {
                holder.Release();
                ASSERT_TRUE(writer.ReadReports(true)) << "the writer did not save again once the lock went";
                pause(50000);
            }
            const int status = writer.Kill();
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "writer ended early, status " << status;
        }
        writer.ReadReports(false);
        const int reported = std::max(writer.lastReported, stored);
        const int attempted = std::max(writer.lastPending, reported);

        PrefStore store(file);
        ASSERT_TRUE(store.MovedAsideTo().empty()) << "the file did not open cleanly after the kill";
        stored = store.GetInt(test::kCrashCounterKey, 0);
        // Pending iterations go in together with the next Save: anything from the last reported Save
        // to the one after the last attempt may have committed, never more.
        ASSERT_TRUE(stored >= reported && stored <= attempted + 1)
            << stored << " vs reported " << reported << ", attempted " << attempted;
        if (killWhileLocked) {
            EXPECT_LE(stored, reported + 1) << "nothing went in while the lock was held";
        }
        const auto expected = test::CrashModel::After(stored);
        for (const auto& [key, value] : expected) {
            if (const auto* text = std::get_if<std::string>(&value)) {
                ASSERT_EQ(store.GetString(key, "<absent>"), *text) << key;
            } else {
                ASSERT_EQ(store.GetInt(key, INT32_MIN), std::get<int>(value)) << key;
            }
        }
        for (int i = 1; i <= attempted + 1; ++i) {
            const std::string key = "log" + std::to_string(i);
            ASSERT_EQ(store.HasKey(key), expected.count(key) == 1) << key;
        }
    }
}

}  // namespace
}  // namespace fl

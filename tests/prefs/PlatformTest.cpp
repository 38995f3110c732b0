// Platform services on the real file system and real processes: the data folder and its lock, the
// device identifier, atomic files, local time arithmetic, opening addresses, quit and screen size.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "engine/platform/AddressOpener.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/Screen.h"
#include "tests/prefs/TempDir.h"

namespace fl {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
  public:
    // The old value is copied into a string before Set runs, because setenv may invalidate the
    // pointer that getenv returned. Passing nullopt as the value unsets the variable for the life
    // of the object.
    ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        Set(value);
    }
    // A variable that did not exist before is unset again rather than left empty. Nested objects
    // unwind in reverse order, so each one restores what it found.
    ~ScopedEnv() { Set(previous); }

  private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Not a copy: the characters must outlive the object, as the string literals used here do.
    const char* name;
    std::optional<std::string> previous;
};

// Counts folders as well as files, but does not look inside them. Tests use it to show that no
// temporary file stayed behind.
std::size_t FilesIn(const std::filesystem::path& dir) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++count;
    return count;
}

TEST(DataFolderTest, FollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/srv/data", "/srv/data/ferrolane"},
        {"relative/dir", "/home/player/.local/share/ferrolane"},  // relative values are ignored
        {"", "/home/player/.local/share/ferrolane"},
        {std::nullopt, "/home/player/.local/share/ferrolane"},
    };
    // HOME stays fixed for the whole loop, while XDG_DATA_HOME is set and restored once per case.
    ScopedEnv home("HOME", "/home/player");
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DataFolder::DefaultPath(), c.expected) << c.xdg.value_or("<unset>");
    }
}

TEST(DataFolderTest, OverrideIsCreatedAndCanBeDropped) {
    TempDir dir;
    ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").string());
    // Neither "chosen" nor "nested" exists yet, so the missing parents have to be made too.
    DataFolder::SetDataDir(dir / "chosen" / "nested");
    EXPECT_EQ(DataFolder::Path(), dir / "chosen" / "nested");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "chosen" / "nested"));
    // An empty path drops the override, and the folder is worked out from the environment again.
    DataFolder::SetDataDir({});
    EXPECT_EQ(DataFolder::Path(), dir / "xdg" / "ferrolane");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg" / "ferrolane"));
    const auto perms = std::filesystem::status(dir / "xdg" / "ferrolane").permissions();
    // The mask leaves just the nine read, write and execute bits, which must be exactly 0700: full
    // access for the owner and none for anyone else.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

// Gives each test a data folder of its own. The override is program-wide, so TearDown drops it
// while `dir` is still alive; otherwise later tests would go on using this test's folder.
class DeviceIdTest : public ::testing::Test {
  protected:
    void SetUp() override { DataFolder::SetDataDir(dir.path); }
    void TearDown() override { DataFolder::SetDataDir({}); }
    TempDir dir;
};

TEST_F(DeviceIdTest, MadeOnceAndKeptInTheDataFolder) {
    const std::string id = DeviceId::Get();
    EXPECT_TRUE(DeviceId::IsValid(id)) << id;
    ASSERT_EQ(id.size(), 35u);
    // Four groups of eight characters joined by three dashes make 35, with the dashes at 8, 17 and
    // 26.
    for (std::size_t dash : {8u, 17u, 26u}) EXPECT_EQ(id[dash], '-');
    EXPECT_EQ(ReadAll(dir / "device-id"), id + "\n");
    EXPECT_EQ(ReadAll(dir / "device-id.copy"), id + "\n") << "a second copy beside it";
    // Just the identifier and its copy.
    EXPECT_EQ(FilesIn(dir.path), 2u) << "no temporary file is left behind";
    // Kept means that the identifier came from the stored files and was not made by this call.
    EXPECT_EQ(DeviceId::Read().origin, DeviceId::Origin::Kept);

    TempDir other;  // another install gets another identifier; coming back reads the stored one
    // Get has to follow the data folder: an identifier remembered for the whole process regardless
    // of folder would fail both checks below.
    DataFolder::SetDataDir(other.path);
    EXPECT_NE(DeviceId::Get(), id);
    DataFolder::SetDataDir(dir.path);
    EXPECT_EQ(DeviceId::Get(), id);
}

TEST_F(DeviceIdTest, InvalidFileIsKeptAsideAndReplaced) {
    // One of the literals is split in two because a hex escape takes every hex digit after it:
    // "\xa9cdef" would be read as a single escape.
    for (const std::string bad : {"", "abc", "has space in it",
                                  "ab\xc3\xa9"
                                  "cdef",
                                  "semi;colon"}) {
        SCOPED_TRACE(bad);
        // Starting from an empty folder also removes the copy, from which the identifier could
        // otherwise be restored instead of replaced.
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directory(dir.path);
        WriteAll(dir / "device-id", bad + "\n");
        ::testing::internal::CaptureStderr();
        const std::string id = DeviceId::Get();
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("device identifier"), std::string::npos);
        EXPECT_TRUE(DeviceId::IsValid(id));
        EXPECT_EQ(ReadAll(dir / "device-id"), id + "\n");
        bool kept = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
            // rfind with position 0 tests for a prefix. The rest of the name varies, so the file
            // is recognised by its start and then by its unchanged contents.
            if (entry.path().filename().string().rfind("device-id.invalid-", 0) == 0)
                kept = ReadAll(entry.path()) == bad + "\n";
        }
        EXPECT_TRUE(kept);
    }
}

// Files whose names start with `prefix`, with their contents.
std::map<std::string, std::string> FilesStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // A folder is entered as "/", since it has no contents to read; one of the cases below
        // leaves a folder set aside.
        if (name.rfind(prefix, 0) == 0) found[name] = entry.is_regular_file() ? ReadAll(entry.path()) : "/";
    }
    return found;
}

// Each case starts with a good identifier in both files, damages one or both, and reads again. One
// good file is enough to keep the identifier. A new one is made only when both are unusable:
// Replaced if something bad was found there, Made if there was nothing at all.
TEST_F(DeviceIdTest, ALostOrDamagedFileIsPutBackFromTheOther) {
    // Paths are worked out on each call, and the cases below hold these lambdas by reference, so
    // both must live as long as the table.
    const auto file = [this] { return dir / "device-id"; };
    const auto copy = [this] { return dir / "device-id.copy"; };
    struct Case {
        const char* name;
        std::function<void()> damage;
        DeviceId::Origin origin;  // Kept: the identifier made before is the one read
        const char* report;       // a part of the stderr report; empty: nothing is reported
        const char* keptAside;    // the name a bad file is kept under starts with this; empty: none
    };
    const std::vector<Case> cases = {
        {"file garbled", [&] { WriteAll(file(), "\x01\x02 zz\n"); }, DeviceId::Origin::Kept, "restored",
         "device-id.invalid-"},
        {"file emptied by a crash", [&] { WriteAll(file(), ""); }, DeviceId::Origin::Kept, "restored",
         "device-id.invalid-"},
        {"file cut to a few characters", [&] { WriteAll(file(), "ab"); }, DeviceId::Origin::Kept, "restored",
         "device-id.invalid-"},
        {"file removed", [&] { std::filesystem::remove(file()); }, DeviceId::Origin::Kept, "restored", ""},
        {"a folder in the file's place",
         [&] {
             // A folder cannot be overwritten by writing a file, so it has to be moved aside
             // before the identifier can be put back.
             std::filesystem::remove(file());
             std::filesystem::create_directory(file());
         },
         DeviceId::Origin::Kept, "restored", "device-id.invalid-"},
        {"copy never written (an older install, or a crash between the two writes)",
         [&] { std::filesystem::remove(copy()); }, DeviceId::Origin::Kept, "", ""},
        {"copy garbled", [&] { WriteAll(copy(), "no good\n"); }, DeviceId::Origin::Kept, "device-id.copy",
         "device-id.copy.invalid-"},
        {"copy holds another identifier", [&] { WriteAll(copy(), "Other-device-identifier1\n"); },
         DeviceId::Origin::Kept, "another identifier", "device-id.copy.earlier-"},
        {"both garbled",
         [&] {
             // Two bad files and no good one: both are set aside, which is why the count further
             // down adds one for Replaced.
             WriteAll(file(), "x\n");
             WriteAll(copy(), "y y\n");
         },
         DeviceId::Origin::Replaced, "no readable device identifier", "device-id.invalid-"},
        {"both removed",
         [&] {
             // Looks the same as a first start, so a new identifier is made without any report.
             std::filesystem::remove(file());
             std::filesystem::remove(copy());
         },
         DeviceId::Origin::Made, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directory(dir.path);
        // Makes both files; this is the identifier that the Kept cases must give back.
        const std::string original = DeviceId::Get();
        c.damage();

        ::testing::internal::CaptureStderr();
        const DeviceId::Reading reading = DeviceId::Read();
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(reading.origin, c.origin);
        if (c.origin == DeviceId::Origin::Kept) {
            EXPECT_EQ(reading.id, original);
        } else {
            EXPECT_NE(reading.id, original);
            EXPECT_TRUE(DeviceId::IsValid(reading.id)) << reading.id;
        }
        if (std::string(c.report).empty()) {
            EXPECT_EQ(report, "");
        } else {
            EXPECT_NE(report.find(c.report), std::string::npos) << report;
            // Counting line ends shows that the report is a single line, even when both files were
            // bad.
            EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << "reported once: " << report;
        }
        // Both files hold the identifier in use again, and nothing bad was deleted.
        EXPECT_EQ(ReadAll(file()), reading.id + "\n");
        EXPECT_EQ(ReadAll(copy()), reading.id + "\n");
        // The dot at the end of the prefix leaves out "device-id" itself but lets in
        // "device-id.copy", which is the one taken off the size below.
        const auto aside = FilesStartingWith(dir.path, "device-id.");
        const std::size_t expectedAside = std::string(c.keptAside).empty() ? 0 : 1;
        // With both garbled the map holds the copy and two files set aside, so 3 - 1 = 2 = 1 + 1.
        // With only the copy garbled it is 2 - 1 = 1. With the file removed only the copy is
        // there, so 0.
        EXPECT_EQ(aside.size() - 1, expectedAside + (c.origin == DeviceId::Origin::Replaced ? 1 : 0))
            << "besides the copy: kept-aside files";
        if (expectedAside == 1) {
            bool found = false;
            // "device-id.invalid-" does not match "device-id.copy.invalid-", so this also tells
            // which of the two files was set aside.
            for (const auto& [name, content] : aside) found = found || name.rfind(c.keptAside, 0) == 0;
            EXPECT_TRUE(found) << c.keptAside;
        }

        // Read again: all is in order, nothing more to say.
        ::testing::internal::CaptureStderr();
        // The repair must be complete after one read, or each start would report the same damage
        // again.
        EXPECT_EQ(DeviceId::Read().id, reading.id);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(DeviceIdTest, AnUnwritableFolderKeepsOneIdentifierForTheRun) {
    // The data folder would have to be made beneath a regular file. The system refuses that
    // whatever the permissions, so the test holds for root as well.
    DataFolder::SetDataDir(dir / "a-file-not-a-folder" / "data");
    WriteAll(dir / "a-file-not-a-folder", "in the way");
    ::testing::internal::CaptureStderr();
    const std::string id = DeviceId::Get();
    // With nothing stored on disk, the second call can only agree if the identifier is remembered
    // in memory.
    EXPECT_EQ(DeviceId::Get(), id) << "the key must not change within a run";
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("for this run only"), std::string::npos) << report;
    EXPECT_TRUE(DeviceId::IsValid(id));
}

TEST_F(DeviceIdTest, RacingFirstStartsAgreeOnOneIdentifier) {
    // The children send back what they got through this pipe, since they share no memory with the
    // test.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
        const pid_t child = ::fork();
        // The child leaves through _exit, so it runs neither the fixture's clean-up nor the rest
        // of the tests, and the folder stays in place for the others.
        if (child == 0) {
            const std::string id = DeviceId::Get() + "\n";
            // An identifier and its line end are 36 bytes. Pipe writes this short are atomic, so
            // lines from different children do not mix.
            const bool ok = ::write(fds[1], id.data(), id.size()) == static_cast<ssize_t>(id.size());
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(fds[1]);
    // Waiting before reading cannot block: 4 * 36 = 144 bytes fit easily in the pipe's buffer. The
    // exit codes can be ignored because a child that failed leaves its line out of the text
    // compared below.
    for (pid_t child : children) ::waitpid(child, nullptr, 0);
    std::string all;
    char buffer[256];
    // The read returns 0 only once every write end is closed, which is why the parent closes its
    // own first.
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    const std::string stored = ReadAll(dir / "device-id");
    std::string expected;
    // The stored text already ends its line, so four copies match the children's output in
    // whatever order they wrote. One differing identifier breaks the match.
    for (int i = 0; i < 4; ++i) expected += stored;
    EXPECT_EQ(all, expected);
}

TEST(DeviceIdGenerateTest, UsesEveryLetterAndDigitAndNeverRepeats) {
    std::set<std::string> ids;
    std::set<char> seen;
    // 2000 identifiers with 32 letters or digits each make 64000 draws, about 1000 for each of the
    // 62 characters, so with even draws a missing one is practically impossible.
    for (int i = 0; i < 2000; ++i) {
        const std::string id = DeviceId::Generate();
        ASSERT_TRUE(DeviceId::IsValid(id)) << id;
        ids.insert(id);
        for (char c : id) seen.insert(c);
    }
    EXPECT_EQ(ids.size(), 2000u);
    EXPECT_EQ(seen.size(), 63u);  // 62 letters and digits plus "-"
}

TEST(AtomicFileTest, WriteReplacesWholeAndCreateNewRefusesAnExistingFile) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(AtomicFile::Write(dir / "f", "first", error)) << error;
    ASSERT_TRUE(AtomicFile::Write(dir / "f", "second", error)) << error;
    EXPECT_EQ(ReadAll(dir / "f"), "second");
    EXPECT_EQ(AtomicFile::CreateNew(dir / "g", "one", error), AtomicFile::CreateResult::Created);
    // An existing file is reported apart from an error, so a caller that lost a race can read the
    // winner's file instead.
    EXPECT_EQ(AtomicFile::CreateNew(dir / "g", "two", error), AtomicFile::CreateResult::AlreadyExists);
    EXPECT_EQ(ReadAll(dir / "g"), "one");
    EXPECT_EQ(FilesIn(dir.path), 2u);
    // Write does not make missing parent folders; it fails and fills in the error.
    EXPECT_FALSE(AtomicFile::Write(dir / "no-such-folder" / "f", "x", error));
    EXPECT_FALSE(error.empty());
}

TEST(AtomicFileTest, AFailedWriteLeavesNoTemporaryFileAndSaysWhy) {
    TempDir dir;
    std::filesystem::create_directory(dir / "taken");  // a folder where the file should go
    // With something inside, the folder cannot be removed by a plain rmdir either.
    std::filesystem::create_directory(dir / "taken" / "inside");
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(dir / "taken", "x", error));
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
    // The count does not look into folders, so "inside" is not part of it, and a leftover
    // temporary file would make it 2.
    EXPECT_EQ(FilesIn(dir.path), 1u) << "only the folder in the way is there";
    error.clear();
    // Anything that occupies the name counts as existing, a folder included.
    EXPECT_EQ(AtomicFile::CreateNew(dir / "taken", "x", error), AtomicFile::CreateResult::AlreadyExists);
    EXPECT_EQ(FilesIn(dir.path), 1u);

    // The optional mode sets who may use the finished file: with 0644 the owner may write and
    // others may only read.
    ASSERT_TRUE(AtomicFile::Write(dir / "shared", "for all", error, 0644)) << error;
    const auto perms = std::filesystem::status(dir / "shared").permissions();
    EXPECT_EQ(perms & std::filesystem::perms::owner_write, std::filesystem::perms::owner_write);
    EXPECT_EQ(perms & std::filesystem::perms::group_write, std::filesystem::perms::none);
    EXPECT_EQ(perms & std::filesystem::perms::others_read, std::filesystem::perms::others_read);
}

// Six processes replace the same file 40 times each, 240 writes in all. If two of them shared a
// temporary name, a write would fail or the result would hold a mix of letters.
TEST(AtomicFileTest, WritersInManyProcessesNeverShareATemporaryFile) {
    TempDir dir;
    std::vector<pid_t> children;
    for (int i = 0; i < 6; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Each child fills its text with one letter of its own, 'a' to 'f', so a mixed file
            // can be recognised.
            const std::string mine(20000, static_cast<char>('a' + i));
            std::string error;
            bool ok = true;
            // Stops at the first failure, which the exit code then carries to the parent.
            for (int round = 0; round < 40 && ok; ++round) ok = AtomicFile::Write(dir / "f", mine, error);
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // WIFEXITED comes first because the exit code means something only if the child ended
        // normally and was not killed by a signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string content = ReadAll(dir / "f");
    ASSERT_EQ(content.size(), 20000u);
    // Any writer may be the last, so the first character tells whose file it should be.
    EXPECT_EQ(content, std::string(20000, content[0])) << "one writer's file, whole";
    EXPECT_EQ(FilesIn(dir.path), 1u);
}

TEST(AtomicFileTest, ReadTellsAFileFromAFolderInItsPlace) {
    TempDir dir;
    WriteAll(dir / "f", std::string(20000, 'q'));
    EXPECT_EQ(AtomicFile::Read(dir / "f"), std::string(20000, 'q'));
    std::filesystem::create_directory(dir / "d");
    // On Linux a folder can be opened for reading and fails only at the read itself, so a
    // successful open is not enough to tell the two apart.
    EXPECT_EQ(AtomicFile::Read(dir / "d"), std::nullopt);
    EXPECT_EQ(AtomicFile::Read(dir / "missing"), std::nullopt);
}

TEST(AtomicFileTest, MoveAsideNeverOverwritesAnEarlierCopy) {
    TempDir dir;
    WriteAll(dir / "f", "old");
    const auto first = AtomicFile::MoveAside(dir / "f", "bad");
    WriteAll(dir / "f", "older");
    // The same name and the same label as before, so the new name must differ by something more
    // than these.
    const auto second = AtomicFile::MoveAside(dir / "f", "bad");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadAll(first), "old");
    EXPECT_EQ(ReadAll(second), "older");
    EXPECT_FALSE(std::filesystem::exists(dir / "f"));
    // Nothing is left to move, and an empty path says so.
    EXPECT_TRUE(AtomicFile::MoveAside(dir / "f", "bad").empty());
}

TEST(FolderLockTest, OneHolderPerFolderAndItsLockGoesWithIt) {
    TempDir dir;
    std::string message;
    FolderLock first;
    ASSERT_EQ(first.Take(dir.path, message), FolderLock::Status::Held) << message;
    FolderLock second;
    // Both locks are in one process and must still exclude each other. A lock owned by the process
    // as a whole, such as a POSIX fcntl record lock, would let the second one in.
    EXPECT_EQ(second.Take(dir.path, message), FolderLock::Status::TakenByAnother);
    EXPECT_NE(message.find(dir.path.string()), std::string::npos) << message;
    // The message names the folder and the holder's process id, so a player can find the program
    // that is in the way.
    EXPECT_NE(message.find("process " + std::to_string(::getpid())), std::string::npos) << message;
    FolderLock elsewhere;
    TempDir other;
    EXPECT_EQ(elsewhere.Take(other.path, message), FolderLock::Status::Held) << "another folder is free";
    first.Release();
    // An object whose Take failed can be used again once the folder is free.
    EXPECT_EQ(second.Take(dir.path, message), FolderLock::Status::Held) << message;
}

// What counts is the lock, not the presence of the file: each case leaves an instance.lock behind,
// and the next Take must succeed all the same.
TEST(FolderLockTest, AKilledHoldersLockFileNeverBlocksTheNext) {
    struct Case {
        const char* name;
        // A failed ASSERT inside returns from this lambda only, so the loop below still goes on to
        // take the lock.
        std::function<void(const std::filesystem::path&)> leave;  // what the folder holds beforehand
    };
    const std::vector<Case> cases = {
        {"a holder killed with SIGKILL",
         [](const std::filesystem::path& folder) {
             // The child reports through this pipe when it has tried the lock, so the parent needs
             // no sleep or guess.
             int ready[2];
             ASSERT_EQ(::pipe(ready), 0);
             const pid_t child = ::fork();
             if (child == 0) {
                 FolderLock lock;
                 std::string message;
                 const char status = lock.Take(folder, message) == FolderLock::Status::Held ? 'y' : 'n';
                 // After reporting, the child pauses with the lock held until the signal ends it.
                 // SIGKILL cannot be caught, so none of its destructors run.
                 if (::write(ready[1], &status, 1) != 1) ::_exit(1);
                 ::pause();
                 ::_exit(0);
             }
             char status = 0;
             ASSERT_EQ(::read(ready[0], &status, 1), 1);
             ::close(ready[0]);
             ::close(ready[1]);
             ASSERT_EQ(status, 'y');
             // While the child lives its lock must hold, and the message must name the child's
             // process and not this one.
             FolderLock meanwhile;
             std::string message;
             EXPECT_EQ(meanwhile.Take(folder, message), FolderLock::Status::TakenByAnother);
             EXPECT_NE(message.find(std::to_string(child)), std::string::npos) << message;
             ::kill(child, SIGKILL);
             ::waitpid(child, nullptr, 0);
             // Checked after waitpid, when the child is surely gone: its file and its number are
             // still there although nobody holds the lock.
             EXPECT_EQ(ReadAll(folder / "instance.lock"), std::to_string(child) + "\n") << "left behind";
         }},
        {"a lock file with garbage in it",
         [](const std::filesystem::path& folder) { WriteAll(folder / "instance.lock", std::string(100, '\xee')); }},
        {"an empty lock file", [](const std::filesystem::path& folder) { WriteAll(folder / "instance.lock", ""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.leave(dir.path);
        FolderLock lock;
        std::string message;
        EXPECT_EQ(lock.Take(dir.path, message), FolderLock::Status::Held) << message;
        // The whole content is replaced: of the 100 garbage bytes none may remain after the new
        // process number.
        EXPECT_EQ(ReadAll(dir / "instance.lock"), std::to_string(::getpid()) + "\n");
    }
}

TEST(FolderLockTest, ALinkInPlaceOfTheLockFileIsNotFollowed) {
    TempDir dir;
    WriteAll(dir / "precious", "keep me");
    // Opening the lock file through this link would write the process number over "precious".
    std::filesystem::create_symlink(dir / "precious", dir / "instance.lock");
    FolderLock lock;
    std::string message;
    // NotAvailable is kept apart from TakenByAnother, since no other holder is in the way here.
    EXPECT_EQ(lock.Take(dir.path, message), FolderLock::Status::NotAvailable);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(ReadAll(dir / "precious"), "keep me");
}

TEST(LocalClockTest, FixedReadingAndCalendarSeconds) {
    const LocalDateTime fixed{2024, 3, 7, 10, 20, 30};
    LocalClock::SetFixed(fixed);
    EXPECT_EQ(LocalClock::Now(), fixed);
    // The fixed time is program-wide; nullopt goes back to the real clock, for the checks below
    // and for later tests.
    LocalClock::SetFixed(std::nullopt);
    const LocalDateTime now = LocalClock::Now();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);

    struct Case {
        LocalDateTime from, to;
        std::int64_t seconds;
    };
    // The result is `to` minus `from`, so it is negative when `to` is earlier. Dates are counted
    // by the calendar: from 31 January 23:00 to 1 February 01:00 is 2 hours, 7200 s, and 28
    // February to 1 March is two days in 2024 but one in 2023. Months outside 1 to 12 carry into
    // the next or previous year.
    const std::vector<Case> cases = {
        {{2024, 3, 7, 10, 20, 30}, {2024, 3, 7, 10, 20, 30}, 0},
        {{2024, 3, 7, 10, 20, 30}, {2024, 3, 7, 10, 21, 0}, 30},
        {{2024, 1, 31, 23, 0, 0}, {2024, 2, 1, 1, 0, 0}, 7200},
        {{2024, 2, 28, 0, 0, 0}, {2024, 3, 1, 0, 0, 0}, 2 * 86400},  // leap year
        {{2023, 2, 28, 0, 0, 0}, {2023, 3, 1, 0, 0, 0}, 86400},
        {{2023, 12, 31, 12, 0, 0}, {2024, 1, 1, 12, 0, 0}, 86400},
        {{2024, 12, 1, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, 31 * 86400},  // month 13 is next January
        {{2024, 1, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0}, -31 * 86400},   // month 0 is last December
        {{2024, 3, 7, 0, 0, 0}, {2024, 3, 6, 0, 0, 0}, -86400},
    };
    for (const auto& c : cases) EXPECT_EQ(LocalClock::SecondsBetween(c.from, c.to), c.seconds);
}

TEST(AddressOpenerTest, OnlyWebAddressesAreOpenable) {
    struct Case {
        const char* address;
        bool openable;
    };
    // An address needs http or https, in either letter case, at its very start and a host right
    // after the slashes. Spaces, line ends and bytes outside ASCII are refused anywhere in it.
    const std::vector<Case> cases = {
        {"https://example.com", true},
        {"http://example.com/page?x=1&y=%20#top", true},
        {"HTTPS://Example.com/", true},
        {"https://", false},
        {"https:///path", false},
        {"http://?q", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"-https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"https://exa\xc3\xa9mple.com", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AddressOpener::IsOpenable(c.address), c.openable) << c.address;
    // Length is limited too: this one has 20 + 9000 characters, all of them allowed ones.
    EXPECT_FALSE(AddressOpener::IsOpenable("https://example.com/" + std::string(9000, 'a')));
}

TEST(AddressOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
    TempDir dir;
    const auto log = dir / "calls";
    WriteAll(dir / "xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + log.string() + "'\n");
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    // The test's folder comes first, so its xdg-open is found before an installed one.
    ScopedEnv path("PATH", dir.path.string() + ":/usr/bin:/bin");

    // Each special part would act if a shell read the text: $(...) would create the file "pwned",
    // the backquotes would run id, and ; and & would cut the command short.
    const std::string tricky =
        "https://example.com/$(touch${IFS}" + (dir / "pwned").string() + ")`id`;x=1&y=2";
    // Refused before an opener is started; otherwise the log would hold a second line and the
    // exact comparison below would fail.
    EXPECT_FALSE(AddressOpener::Open("file:///etc/passwd"));
    ASSERT_TRUE(AddressOpener::Open(tricky));
    // The opener runs detached: wait for its line (generously; this is not a timing check).
    for (int i = 0; i < 500 && ReadAll(log).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The leading 1 is the argument count, and the address follows unchanged, character for
    // character.
    EXPECT_EQ(ReadAll(log), "1|" + tricky + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST(AddressOpenerTest, FailsWithoutAnOpener) {
    TempDir dir;
    // The only folder on the path is empty, so no opener can be found. Open must return false
    // itself, with no detached process left to report the failure.
    ScopedEnv path("PATH", dir.path.string());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(AddressOpener::Open("https://example.com"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("xdg-open"), std::string::npos);
}

TEST(ApplicationTest, QuitRequestAndIdentifier) {
    EXPECT_FALSE(Application::IsQuitRequested());
    // Quit only records the request and returns; the program goes on until its loop looks at the
    // flag.
    Application::Quit();
    EXPECT_TRUE(Application::IsQuitRequested());
    Application::ClearQuitRequest();
    EXPECT_FALSE(Application::IsQuitRequested());
    // The identifier is program-wide, so the old one is put back at the end.
    const std::string old = Application::Identifier();
    Application::SetIdentifier("org.example.other");
    EXPECT_EQ(Application::Identifier(), "org.example.other");
    Application::SetIdentifier(old);
}

TEST(ScreenTest, SizeStartsAtTheVirtualScreenAndNeverDropsBelowOne) {
    // Holds only while nothing earlier in the same process has changed the size, which is why the
    // test restores 480 by 800 at its end.
    EXPECT_EQ(Screen::Width(), 480);
    EXPECT_EQ(Screen::Height(), 800);
    Screen::SetSize(1080, 1920);
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    // Each side is raised to 1 on its own, for zero and for negative values, so code that divides
    // by a side does not divide by zero.
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::Width(), 1);
    EXPECT_EQ(Screen::Height(), 1);
    Screen::SetSize(480, 800);
}

}  // namespace
}  // namespace fl

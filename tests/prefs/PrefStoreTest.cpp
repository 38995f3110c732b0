// The preference store on real SQLite files: values across reopen, pending changes, the shared key
// space, recovery from files that are not usable preference stores, another program holding the
// file's lock, and files that may only be read.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <map>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "tests/prefs/StoreLockHolder.h"
#include "tests/prefs/TempDir.h"
#include "tests/prefs/Unprivileged.h"

namespace fl {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

// Runs the preference store against a preferences.sqlite in a temporary folder that each test gets
// anew. Stores mostly live in inner scopes, so one is closed before the same path is opened again,
// and what the second store reads is what reached the file. Table-driven tests use one folder for
// all their rows and therefore clear it, or the file, at the start of each row. Where messages
// matter, stderr is captured and its lines counted. Where file permissions matter, the store runs
// in a child process that returns its observations as a string for the parent to compare.
class PrefStoreTest : public ::testing::Test {
  public:  // the damage table's lambdas take the fixture by reference
    std::filesystem::path File() const { return dir / "preferences.sqlite"; }

    // A closed store file with enough entries to span many pages.
    void WriteManyEntries(int count) {
        // The store is destroyed on return, so callers can cut or rewrite the file with no
        // connection open on it. With 300 entries the values alone take 60,000 bytes, well over
        // ten pages of 4096, so the cuts made further down land inside real content.
        PrefStore store(File());
        // Entry i is 200 copies of one letter, 'a' + i % 26. Tests rely on this: entry3 must read
        // back as 200 times 'd'.
        for (int i = 0; i < count; ++i)
            store.SetString("entry" + std::to_string(i), std::string(200, 'a' + i % 26));
        // ASSERT_TRUE returns from the function it stands in, so this helper has to stay void, and
        // a failure here ends the helper but not the test that called it.
        ASSERT_TRUE(store.Save());
    }

    TempDir dir;
};

TEST_F(PrefStoreTest, ValuesSurviveReopen) {
    const std::string large(100000, 'x');
    // The explicit length keeps all three bytes; built from the bare literal, the string would end
    // at the NUL and hold just "a".
    const std::string withNul("a\0b", 3);
    {
        PrefStore store(File());
        store.SetString("plain", "hello");
        store.SetString("empty", "");
        store.SetString("utf8", "Tiếng Việt 日本語");
        store.SetString("nul", withNul);
        store.SetString("large", large);
        // A quote in the key would end an SQL literal early if keys were pasted into statement
        // text, so this entry survives only when keys and values are passed as data.
        store.SetString("quote'; DROP TABLE prefs; --", "'\"");
        store.SetInt("max", INT_MAX);
        store.SetInt("min", INT_MIN);
        store.SetInt("zero", 0);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(store.PendingChanges(), 0u);
    }
    PrefStore store(File());
    EXPECT_TRUE(store.MovedAsideTo().empty());
    EXPECT_EQ(store.GetString("plain"), "hello");
    EXPECT_TRUE(store.HasKey("empty"));
    // The fallback differs from the stored value on purpose: a store that took an empty string for
    // a missing entry would return "fallback". The zero read with fallback 7 below does the same
    // for integers.
    EXPECT_EQ(store.GetString("empty", "fallback"), "");
    EXPECT_EQ(store.GetString("utf8"), "Tiếng Việt 日本語");
    EXPECT_EQ(store.GetString("nul"), withNul);
    EXPECT_EQ(store.GetString("large"), large);
    EXPECT_EQ(store.GetString("quote'; DROP TABLE prefs; --"), "'\"");
    EXPECT_EQ(store.GetInt("max"), INT_MAX);
    EXPECT_EQ(store.GetInt("min"), INT_MIN);
    EXPECT_EQ(store.GetInt("zero", 7), 0);
    EXPECT_EQ(store.GetInt("absent", 7), 7);
    EXPECT_EQ(store.GetString("absent", "none"), "none");
}

TEST_F(PrefStoreTest, ChangesStayPendingUntilSave) {
    {
        PrefStore store(File());
        store.SetString("kept", "1");
        ASSERT_TRUE(store.Save());
        store.SetString("lost", "2");
        store.SetInt("kept", 5);
        store.DeleteKey("kept");
        EXPECT_FALSE(store.HasKey("kept"));  // reads see pending changes at once
        EXPECT_EQ(store.GetString("lost"), "2");
        // Pending changes are counted by key, not by call: SetString("lost"), SetInt("kept") and
        // DeleteKey("kept") are three calls on two keys, and the last call on a key replaces the
        // earlier one.
        EXPECT_EQ(store.PendingChanges(), 2u);
    }
    PrefStore store(File());
    // Closing a store does not write what is pending. "kept" is still the string "1" from the only
    // Save; neither the integer 5 nor the delete reached the file.
    EXPECT_EQ(store.GetString("kept"), "1");
    EXPECT_FALSE(store.HasKey("lost"));
}

TEST_F(PrefStoreTest, StringsAndIntegersShareOneKeySpace) {
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> write;
        // Each row is read back as both types. A read of the wrong type gives the caller's
        // fallback and converts nothing: the string "42" read as an integer gives -1, and the
        // integer 42 read as a string gives "fb".
        bool hasKey;
        std::string asString;  // GetString(key, "fb")
        int asInt;             // GetInt(key, -1)
    };
    const std::vector<Case> cases = {
        {"string", [](PrefStore& s) { s.SetString("k", "42"); }, true, "42", -1},
        {"int", [](PrefStore& s) { s.SetInt("k", 42); }, true, "fb", 42},
        {"int replaces string",
         [](PrefStore& s) {
             s.SetString("k", "x");
             s.SetInt("k", 3);
         },
         true, "fb", 3},
        {"string replaces int",
         [](PrefStore& s) {
             s.SetInt("k", 3);
             s.SetString("k", "y");
         },
         true, "y", -1},
        {"deleted",
         [](PrefStore& s) {
             s.SetInt("k", 3);
             s.DeleteKey("k");
         },
         false, "fb", -1},
        {"set after delete",
         [](PrefStore& s) {
             // Both calls fall into the same Save, so the order within one batch counts: the later
             // SetInt has to win over the delete, leaving 9.
             s.DeleteKey("k");
             s.SetInt("k", 9);
         },
         true, "fb", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(File());
        {
            PrefStore store(File());
            // A string is already saved under the key before the row's own write, so every row
            // changes an existing entry. The "int" row, for instance, must displace "old" in the
            // file, not merely add a number beside it.
            store.SetString("k", "old");
            ASSERT_TRUE(store.Save());
            c.write(store);
            ASSERT_TRUE(store.Save());
            EXPECT_EQ(store.HasKey("k"), c.hasKey);
        }
        PrefStore reopened(File());
        EXPECT_EQ(reopened.HasKey("k"), c.hasKey);
        EXPECT_EQ(reopened.GetString("k", "fb"), c.asString);
        EXPECT_EQ(reopened.GetInt("k", -1), c.asInt);
    }
}

TEST_F(PrefStoreTest, DamagedFilesAreKeptAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void(PrefStoreTest&)> damage;
    };
    const std::vector<Case> cases = {
        {"garbage", [](PrefStoreTest& t) { WriteAll(t.File(), std::string(9000, '\x5a')); }},
        {"text file", [](PrefStoreTest& t) { WriteAll(t.File(), "coins=5000\n"); }},
        {"header only",
         [](PrefStoreTest& t) {
             t.WriteManyEntries(300);
             // The header of an SQLite file is 100 bytes long, so what is left looks like a
             // database at first sight but has no content behind it.
             std::filesystem::resize_file(t.File(), 100);
         }},
        {"cut inside a page",
         [](PrefStoreTest& t) {
             t.WriteManyEntries(300);
             // 13,288 bytes: three whole pages and 1000 bytes of a fourth.
             std::filesystem::resize_file(t.File(), 3 * 4096 + 1000);
         }},
        {"cut at a page boundary",
         [](PrefStoreTest& t) {
             t.WriteManyEntries(300);
             // 8192 bytes is a whole number of pages, so the length alone looks normal; the damage
             // shows only against what the remaining pages say about the rest of the file.
             std::filesystem::resize_file(t.File(), 2 * 4096);
         }},
        {"pages overwritten",
         [](PrefStoreTest& t) {
             t.WriteManyEntries(300);
             std::string bytes = ReadAll(t.File());
             // Overwrites bytes 4096 to 12,287, the second and third page. The first page, with
             // the file header, stays intact, so a check of the header alone would not notice this
             // damage.
             for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
             WriteAll(t.File(), bytes);
         }},
        {"another program's database",
         [](PrefStoreTest& t) {
             t.WriteManyEntries(3);
             std::string bytes = ReadAll(t.File());
             // Four bytes replace four, so nothing shifts and the file remains a sound SQLite
             // database. SQLite itself has no complaint about it; the store must compare the
             // application id to turn it down.
             bytes.replace(68, 4, "OTHR");  // the header's application id
             WriteAll(t.File(), bytes);
         }},
        {"a folder in the way", [](PrefStoreTest& t) { std::filesystem::create_directory(t.File()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row left its moved-aside file and a fresh store here, and both have to go
        // before the next damage is done.
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directory(dir.path);
        c.damage(*this);
        const bool isFolder = std::filesystem::is_directory(File());
        // Read before the store is opened, because opening moves the file away. A folder has no
        // bytes to compare, hence the empty string.
        const std::string damagedBytes = isFolder ? "" : ReadAll(File());

        ::testing::internal::CaptureStderr();
        std::filesystem::path aside;
        {
            PrefStore store(File());
            aside = store.MovedAsideTo();
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_FALSE(store.HasKey("entry0"));
            store.SetInt("fresh", 1);
            EXPECT_TRUE(store.Save());
        }
        const std::string report = ::testing::internal::GetCapturedStderr();

        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(aside.parent_path(), dir.path);
        // rfind with position 0 can match only at the start, so this is a test for the prefix;
        // what follows the prefix is left open.
        EXPECT_EQ(aside.filename().string().rfind("preferences.sqlite.damaged-", 0), 0u) << aside;
        if (!isFolder) {
            EXPECT_EQ(ReadAll(aside), damagedBytes) << "the damaged file is kept unchanged";
        }
        EXPECT_NE(report.find("were damaged"), std::string::npos) << report;
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << "reported once: " << report;

        // The second open shows that the replacement is a good store: it is not moved aside in
        // turn, and it has the entry saved after the recovery.
        PrefStore reopened(File());
        EXPECT_TRUE(reopened.MovedAsideTo().empty());
        EXPECT_EQ(reopened.GetInt("fresh"), 1);
    }
}

TEST_F(PrefStoreTest, GarbageLogBesideAGoodFileIsIgnored) {
    WriteManyEntries(10);
    // SQLite uses a write-ahead log only if its header and checksums are valid. 5000 equal bytes
    // are not, so the entries must come from the main file and the good file must not be treated
    // as damaged.
    WriteAll(dir / "preferences.sqlite-wal", std::string(5000, '\x11'));
    PrefStore store(File());
    EXPECT_TRUE(store.MovedAsideTo().empty());
    EXPECT_EQ(store.GetString("entry3"), std::string(200, 'd'));
}

TEST_F(PrefStoreTest, UnusableFolderKeepsEntriesInMemoryAndSaysSo) {
    // Two folder levels are missing, so the file cannot be created, and the store is expected not
    // to make the folders itself.
    const auto file = dir / "missing" / "deeper" / "preferences.sqlite";
    ::testing::internal::CaptureStderr();
    PrefStore store(file);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(store.MovedAsideTo().empty());
    EXPECT_NE(report.find("will not be kept"), std::string::npos) << report;
    store.SetString("a", "b");
    EXPECT_EQ(store.GetString("a"), "b");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.PendingChanges(), 1u) << "nothing is dropped by a failed save";
}

// Counts the lines that contain needle, not its occurrences: two hits in one line count once. A
// last line without a newline is included: for "a\nab" and "a", the first pass ends at 1, the
// second runs to the end of the text, and the result is 2.
std::size_t CountLines(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        if (text.substr(from, end - from).find(needle) != std::string::npos) ++count;
        from = end + 1;
    }
    return count;
}

TEST_F(PrefStoreTest, AnotherProgramsLockDelaysSavesAndLosesNothing) {
    {
        PrefStore store(File());
        store.SetString("kept", "1");
        ASSERT_TRUE(store.Save());
    }
    test::StoreLockHolder holder(File());
    // If the lock were not held, the saves below would succeed and the failures would point at the
    // store, so the test stops here instead.
    ASSERT_TRUE(holder.locked);
    ::testing::internal::CaptureStderr();
    PrefStore store(File());
    // With a write-ahead log, an exclusive transaction keeps other writers out but lets readers
    // in, which is why the saved entry can be read now.
    EXPECT_EQ(store.GetString("kept"), "1") << "the store opens and reads while the lock is held";
    store.SetString("a", "1");
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.WaitingForLock());
    store.SetInt("b", 2);
    store.DeleteKey("kept");
    EXPECT_FALSE(store.Save());
    store.SavePending();
    // Three keys wait: "a" from the first failed Save, then "b" and the delete of "kept". Failed
    // attempts neither drop changes nor count them twice.
    EXPECT_EQ(store.PendingChanges(), 3u) << "nothing is dropped while the lock is held";
    EXPECT_EQ(store.GetInt("b"), 2) << "reads see the pending changes";
    const std::string report = ::testing::internal::GetCapturedStderr();
    // Two Saves and one SavePending have failed by now, yet the message appears once; a retry on
    // every frame would otherwise flood the log.
    EXPECT_EQ(CountLines(report, "locked by another program"), 1u) << "said once: " << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;

    holder.Release();
    store.SavePending();  // the next frame after the other program let go
    EXPECT_EQ(store.PendingChanges(), 0u);
    EXPECT_FALSE(store.WaitingForLock());
    PrefStore reopened(File());
    EXPECT_EQ(reopened.GetString("a"), "1");
    EXPECT_EQ(reopened.GetInt("b"), 2);
    EXPECT_FALSE(reopened.HasKey("kept"));
}

TEST_F(PrefStoreTest, AtExitPendingChangesAreWrittenOrReported) {
    PrefStore store(File());
    store.SetString("saved", "x");
    ASSERT_TRUE(store.Save());
    store.SetInt("never saved", 1);  // a change no Save wrote is written at exit all the same
    EXPECT_TRUE(store.SaveAtExit(PlayerPrefs::kExitLockWait));
    // The temporary store is destroyed at the end of this statement, so it holds no connection
    // when the lock is taken below.
    EXPECT_EQ(PrefStore(File()).GetInt("never saved"), 1);

    test::StoreLockHolder holder(File());
    ASSERT_TRUE(holder.locked);
    store.SetString("late", "y");
    store.SetString("later", "z");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store.Save());
    // The lock is held by this same thread, so no waiting could free it; a wait of zero makes the
    // store give up at once and report.
    EXPECT_FALSE(store.SaveAtExit(std::chrono::milliseconds(0)));
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(report, "2 changes to preferences"), 1u) << report;
    EXPECT_EQ(CountLines(report, "not saved"), 1u) << report;
    holder.Release();
    PrefStore reopened(File());
    EXPECT_FALSE(reopened.HasKey("late")) << "the report was honest";
    EXPECT_EQ(reopened.GetString("saved"), "x");
}

// A read-only folder or file, in the states a game leaves it in. The code runs unprivileged in a child
// process (the tests may run as root) and sends back what it saw.
TEST_F(PrefStoreTest, AReadOnlyStoreIsReadAndSaysItsChangesWillNotBeKept) {
    struct Case {
        const char* name;
        // Puts the folder into its starting state while it is still writable; permissions are
        // taken away only afterwards.
        std::function<void(PrefStoreTest&)> leave;
        bool wholeFolder;      // false: only the file is read-only
        std::string expected;  // what the child saw
        const char* report;    // the one line stderr has
    };
    // Writes the entries, then ends the process without closing the store: the log and its index stay.
    const auto killedWriter = [](PrefStoreTest& t) {
        // The child cannot pass a failed expectation to the parent's test run, so it reports
        // whether Save worked through its exit status, which the parent asserts.
        const pid_t child = ::fork();
        if (child == 0) {
            PrefStore store(t.File());
            store.SetString("coins", "1234");
            store.SetInt("count", 7);
            ::_exit(store.Save() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Guards the row's premise: without the log beside the file, this would be the "closed
        // cleanly" case again.
        ASSERT_TRUE(std::filesystem::exists(t.File().string() + "-wal"));
    };
    // Reading works, writing does not: count=7 comes from the file, and now=99 shows that the
    // change lives on in memory. exit=1 stands beside save=0 because SaveAtExit does not report a
    // failure for a store that has already said its changes will not be kept.
    const std::string readable = "readOnly=1 persistent=0 coins=1234 count=7 save=0 exit=1 now=99";
    const std::vector<Case> cases = {
        {"closed cleanly",
         [](PrefStoreTest& t) {
             PrefStore store(t.File());
             store.SetString("coins", "1234");
             store.SetInt("count", 7);
             ASSERT_TRUE(store.Save());
         },
         true, readable, "will not be kept"},
        {"left open by a killed game: log and index beside it", killedWriter, true, readable,
         "will not be kept"},
        {"left open by a killed game, the index since removed",
         [&](PrefStoreTest& t) {
             killedWriter(t);
             // SQLite normally recreates a missing index file next to the database, which a
             // read-only folder forbids, so the store has to reach the entries without it.
             std::filesystem::remove(t.File().string() + "-shm");
         },
         true, readable, "will not be kept"},
        {"only the file is read-only",
         [](PrefStoreTest& t) {
             PrefStore store(t.File());
             store.SetString("coins", "1234");
             store.SetInt("count", 7);
             ASSERT_TRUE(store.Save());
         },
         false, readable, "will not be kept"},
        {"damaged, in a folder that cannot be written",
         [](PrefStoreTest& t) { WriteAll(t.File(), std::string(9000, '\x5a')); }, true,
         "readOnly=0 persistent=0 coins= count=0 save=0 exit=1 now=99", "cannot be moved aside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row may have left the folder read-only, and its contents cannot be removed
        // until the owner may write to it again.
        std::filesystem::permissions(dir.path, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directory(dir.path);
        c.leave(*this);
        // File names and their bytes before the child runs, including a log and index where the
        // row left them. The comparison at the end of the row shows that opening, reading and the
        // failed saves changed none of them.
        std::map<std::string, std::string> before;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path))
            before[entry.path().filename().string()] = ReadAll(entry.path());
        if (c.wholeFolder) {
            test::MakeReadOnly(dir.path);
        } else {
            std::filesystem::permissions(File(), std::filesystem::perms::owner_read);
        }
        // Comes after the modes are set, while this process still owns the files. Where a mode
        // gives rights to the owner alone, the child can read only what it owns.
        ASSERT_TRUE(test::GiveToUnprivileged(dir.path));

        // The child's stderr goes to a folder of its own, since the store's folder may not be
        // writable.
        TempDir logs;
        const std::string seen = test::RunUnprivileged(
            [this] {
                PrefStore store(File());
                std::string r = std::string("readOnly=") + (store.IsReadOnly() ? "1" : "0") +
                                " persistent=" + (store.IsPersistent() ? "1" : "0") +
                                " coins=" + store.GetString("coins") +
                                " count=" + std::to_string(store.GetInt("count"));
                // Set only after the readings above, so that coins and count show what came from
                // the file.
                store.SetInt("count", 99);
                r += std::string(" save=") + (store.Save() ? "1" : "0");
                r += std::string(" exit=") + (store.SaveAtExit(std::chrono::milliseconds(0)) ? "1" : "0");
                return r + " now=" + std::to_string(store.GetInt("count"));
            },
            logs / "stderr");
        EXPECT_EQ(seen, c.expected);
        const std::string report = ReadAll(logs / "stderr");
        EXPECT_EQ(CountLines(report, c.report), 1u) << report;
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << "said once: " << report;
        for (const auto& [name, bytes] : before) EXPECT_EQ(ReadAll(dir / name), bytes) << name << " changed";
    }
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_all);
}

TEST_F(PrefStoreTest, MovingAsideKeepsTheOldFileWholeAndStartsEmpty) {
    WriteManyEntries(10);
    PrefStore store(File());
    store.SetString("x", "1");
    ASSERT_TRUE(store.Save());
    ::testing::internal::CaptureStderr();
    const auto aside = store.MoveAsideAndStartEmpty("are set aside for a test");
    const std::string report = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(aside.empty()) << report;
    EXPECT_EQ(store.MovedAsideTo(), aside);
    // A deliberate move is named "kept-", a recovery "damaged-", so the two can be told apart in
    // the folder.
    EXPECT_EQ(aside.filename().string().rfind("preferences.sqlite.kept-", 0), 0u) << aside;
    EXPECT_NE(report.find("are set aside for a test"), std::string::npos) << report;
    EXPECT_NE(report.find(aside.string()), std::string::npos) << "says where: " << report;
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(store.IsPersistent());
    store.SetInt("fresh", 1);
    EXPECT_TRUE(store.Save());

    // The file set aside is opened as an ordinary store. "x" was saved by a store that was still
    // open at the move and may have been in the log alone, so finding it here shows that the move
    // lost nothing.
    PrefStore old(aside);
    EXPECT_EQ(old.GetString("x"), "1");
    EXPECT_EQ(old.GetString("entry3"), std::string(200, 'd'));
    EXPECT_FALSE(old.HasKey("fresh"));
    PrefStore current(File());
    EXPECT_EQ(current.Keys(), std::vector<std::string>{"fresh"});
}

TEST_F(PrefStoreTest, AFileThatCannotBeMovedAsideIsLeftUntouched) {
    WriteManyEntries(3);
    const std::string bytes = ReadAll(File());
    test::MakeReadOnly(dir.path);
    ASSERT_TRUE(test::GiveToUnprivileged(dir.path));
    TempDir logs;
    const std::string seen = test::RunUnprivileged(
        [this] {
            PrefStore store(File());
            const bool had = store.HasKey("entry0");
            const auto aside = store.MoveAsideAndStartEmpty("are set aside for a test");
            store.SetInt("fresh", 1);
            return std::string(had ? "had " : "none ") + (aside.empty() ? "kept " : "moved ") +
                   std::to_string(store.Keys().size()) + (store.Save() ? " saved" : " unsaved");
        },
        logs / "stderr");
    // "had": entry0 was readable at first. "kept": the returned path was empty, so nothing was
    // moved. "1": the store starts empty even so, dropping the three old entries from memory and
    // holding only "fresh". "unsaved": that entry must not be written into the file left in place.
    EXPECT_EQ(seen, "had kept 1 unsaved");
    EXPECT_NE(ReadAll(logs / "stderr").find("left untouched"), std::string::npos) << ReadAll(logs / "stderr");
    EXPECT_EQ(ReadAll(File()), bytes);
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_all);
}

TEST_F(PrefStoreTest, PlayerPrefsUsesTheChosenFile) {
    PlayerPrefs::Open(File());
    PlayerPrefs::SetString("name", "value");
    PlayerPrefs::SetInt("count", 3);
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteKey("count");
    // Close drops pending changes, so "count" is 3 again after the next Open. CloseAtExit, used
    // further down, writes them instead.
    PlayerPrefs::Close();  // the delete was never saved

    PlayerPrefs::Open(File());
    EXPECT_EQ(PlayerPrefs::GetString("name"), "value");
    EXPECT_TRUE(PlayerPrefs::HasKey("count"));
    EXPECT_EQ(PlayerPrefs::GetInt("count"), 3);
    EXPECT_EQ(PlayerPrefs::Store().File(), File());
    PlayerPrefs::SetInt("at exit", 4);
    EXPECT_TRUE(PlayerPrefs::CloseAtExit()) << "the exit writes what is pending";
    EXPECT_EQ(PrefStore(File()).GetInt("at exit"), 4);

    // With no store open, the loop's retry and the exit open nothing.
    const std::size_t files = std::distance(std::filesystem::directory_iterator(dir.path), {});
    // CloseAtExit has closed the store, so there is nothing to write, and the second CloseAtExit
    // succeeds because nothing can be lost.
    PlayerPrefs::SavePending();
    EXPECT_TRUE(PlayerPrefs::CloseAtExit());
    EXPECT_EQ(std::size_t(std::distance(std::filesystem::directory_iterator(dir.path), {})), files);
}

}  // namespace
}  // namespace fl

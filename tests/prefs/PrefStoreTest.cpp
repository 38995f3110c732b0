// The preference store on real SQLite files: values across reopen, pending changes, the shared key
// space, and recovery from files that are not usable preference stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "tests/prefs/TempDir.h"

namespace fl {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

class PrefStoreTest : public ::testing::Test {
  public:  // the damage table's lambdas take the fixture by reference
    std::filesystem::path File() const { return dir / "preferences.sqlite"; }

    // A closed store file with enough entries to span many pages.
    void WriteManyEntries(int count) {
        PrefStore store(File());
        for (int i = 0; i < count; ++i)
            store.SetString("entry" + std::to_string(i), std::string(200, 'a' + i % 26));
        ASSERT_TRUE(store.Save());
    }

    TempDir dir;
};

TEST_F(PrefStoreTest, ValuesSurviveReopen) {
    const std::string large(100000, 'x');
    const std::string withNul("a\0b", 3);
    {
        PrefStore store(File());
        store.SetString("plain", "hello");
        store.SetString("empty", "");
        store.SetString("utf8", "Tiếng Việt 日本語");
        store.SetString("nul", withNul);
        store.SetString("large", large);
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
        EXPECT_EQ(store.PendingChanges(), 2u);
    }
    PrefStore store(File());
    EXPECT_EQ(store.GetString("kept"), "1");
    EXPECT_FALSE(store.HasKey("lost"));
}

TEST_F(PrefStoreTest, StringsAndIntegersShareOneKeySpace) {
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> write;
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
             std::filesystem::resize_file(t.File(), 100);
         }},
        {"cut inside a page",
         [](PrefStoreTest& t) {
             t.WriteManyEntries(300);
             std::filesystem::resize_file(t.File(), 3 * 4096 + 1000);
         }},
        {"cut at a page boundary",
         [](PrefStoreTest& t) {
             t.WriteManyEntries(300);
             std::filesystem::resize_file(t.File(), 2 * 4096);
         }},
        {"pages overwritten",
         [](PrefStoreTest& t) {
             t.WriteManyEntries(300);
             std::string bytes = ReadAll(t.File());
             for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
             WriteAll(t.File(), bytes);
         }},
        {"another program's database",
         [](PrefStoreTest& t) {
             t.WriteManyEntries(3);
             std::string bytes = ReadAll(t.File());
             bytes.replace(68, 4, "OTHR");  // the header's application id
             WriteAll(t.File(), bytes);
         }},
        {"a folder in the way", [](PrefStoreTest& t) { std::filesystem::create_directory(t.File()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directory(dir.path);
        c.damage(*this);
        const bool isFolder = std::filesystem::is_directory(File());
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
        EXPECT_EQ(aside.filename().string().rfind("preferences.sqlite.damaged-", 0), 0u) << aside;
        if (!isFolder) {
            EXPECT_EQ(ReadAll(aside), damagedBytes) << "the damaged file is kept unchanged";
        }
        EXPECT_NE(report.find("were damaged"), std::string::npos) << report;
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << "reported once: " << report;

        PrefStore reopened(File());
        EXPECT_TRUE(reopened.MovedAsideTo().empty());
        EXPECT_EQ(reopened.GetInt("fresh"), 1);
    }
}

TEST_F(PrefStoreTest, GarbageLogBesideAGoodFileIsIgnored) {
    WriteManyEntries(10);
    WriteAll(dir / "preferences.sqlite-wal", std::string(5000, '\x11'));
    PrefStore store(File());
    EXPECT_TRUE(store.MovedAsideTo().empty());
    EXPECT_EQ(store.GetString("entry3"), std::string(200, 'd'));
}

TEST_F(PrefStoreTest, UnusableFolderKeepsEntriesInMemoryAndSaysSo) {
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

TEST_F(PrefStoreTest, PlayerPrefsUsesTheChosenFile) {
    PlayerPrefs::Open(File());
    PlayerPrefs::SetString("name", "value");
    PlayerPrefs::SetInt("count", 3);
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteKey("count");
    PlayerPrefs::Close();  // the delete was never saved

    PlayerPrefs::Open(File());
    EXPECT_EQ(PlayerPrefs::GetString("name"), "value");
    EXPECT_TRUE(PlayerPrefs::HasKey("count"));
    EXPECT_EQ(PlayerPrefs::GetInt("count"), 3);
    EXPECT_EQ(PlayerPrefs::Store().File(), File());
    PlayerPrefs::Close();
}

}  // namespace
}  // namespace fl

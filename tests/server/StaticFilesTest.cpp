// The web folder served beside the scripts: only its files answer, whatever the path tries, each
// with the content type a browser needs (a wasm module compiles only as application/wasm); the
// scripts answer as before, with the page's origin allowed when one is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "server/ServerOptions.h"
#include "server/StaticFiles.h"
#include "tests/server/TestServer.h"

namespace fl::server::test {
namespace {

// Builds a throwaway folder tree on disk for each fixture test and checks what StaticFiles answers
// for a request target, first by calling Answer directly and then over a socket through a running
// TestServer. The fixture puts the secret one level above the served folder, so a path that climbs
// out would reach real content and not just a missing file. The option tests stand apart from that
// tree: one only parses command lines, the other starts a server with no web folder.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A web folder with a page, a module, a sub-folder and a hidden file, and a secret beside it.
class WebFolder : public ::testing::Test {
  protected:
    // The test's own name is part of the folder name, so different tests of this fixture can run
    // in separate processes without sharing files.
    void SetUp() override {
        base_ = std::filesystem::temp_directory_path() /
                ("fl-web-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown leaves its tree behind, and create_symlink below throws
        // when the link already exists.
        std::filesystem::remove_all(base_);
        web_ = base_ / "web";
        WriteFile(web_ / "index.html", "<p>page</p>");
        // The length is given because the text starts with a null byte: built from the literal
        // alone, the string would be empty.
        WriteFile(web_ / "ferrolane.wasm", std::string("\0asm", 4));
        WriteFile(web_ / "ferrolane.data", "content");
        WriteFile(web_ / "assets" / "a b.json", "{}");
        WriteFile(web_ / ".hidden", "hidden");
        WriteFile(base_ / "secret.txt", "secret");
        // Both links sit inside the folder and differ only in where they lead, so checking the
        // spelling of a path cannot tell them apart; the link has to be resolved.
        std::filesystem::create_symlink(base_ / "secret.txt", web_ / "link-out.txt");
        std::filesystem::create_symlink(web_ / "index.html", web_ / "link-in.html");
    }
    void TearDown() override { std::filesystem::remove_all(base_); }

    std::filesystem::path base_, web_;
};

TEST_F(WebFolder, ServesItsFilesWithTheirContentTypes) {
    const StaticFiles files(web_);
    struct Case {
        const char* target;
        const char* type;
        std::string body;
    };
    // The query after "?" plays no part in finding the file, and "%20" must be decoded to reach "a
    // b.json".
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", "<p>page</p>"},
        {"/index.html?v=3", "text/html; charset=utf-8", "<p>page</p>"},
        {"/ferrolane.wasm", "application/wasm", std::string("\0asm", 4)},
        {"/ferrolane.data", "application/octet-stream", "content"},
        {"/assets/a%20b.json", "application/json", "{}"},
        {"/link-in.html", "text/html; charset=utf-8", "<p>page</p>"},  // a link that stays inside
    };
    for (const Case& c : cases) {
        const StaticAnswer answer = files.Answer("GET", c.target);
        EXPECT_EQ(answer.status, 200) << c.target;
        EXPECT_EQ(answer.contentType, c.type) << c.target;
        EXPECT_EQ(answer.body, c.body) << c.target;
    }
}

TEST_F(WebFolder, NothingOutsideTheFolderNorAListingNorAHiddenFileAnswers) {
    const StaticFiles files(web_);
    // The separators are also hidden as %2F and %5c, which appear only after decoding. "%zz" and
    // "%2" are broken escapes, and "%00" would cut a C path down to "/index.html", a file that
    // exists.
    const char* targets[] = {
        "/../secret.txt",         "/%2e%2e/secret.txt",      "/%2E%2E%2Fsecret.txt", "/assets/../../secret.txt",
        "/assets/%2e%2e/..%2fsecret.txt", "/.%2e/secret.txt", "/..\\secret.txt",     "/%5c..%5csecret.txt",
        "/link-out.txt",          "/assets",                 "/assets/",             "//index.html",
        "/./index.html",          "/.hidden",                "/index.html%00.png",   "/missing.html",
        "/%zz",                   "/%2",                     "index.html",           "",
    };
    for (const char* target : targets) {
        const StaticAnswer answer = files.Answer("GET", target);
        EXPECT_EQ(answer.status, 404) << target;
        // This also fails if a 404 body quotes the requested path, since several targets contain
        // the word themselves.
        EXPECT_EQ(answer.body.find("secret"), std::string::npos) << target;
    }
    // The page exists, so the 405 can only come from the method.
    EXPECT_EQ(files.Answer("POST", "/index.html").status, 405);
    EXPECT_EQ(files.Answer("DELETE", "/index.html").status, 405);
}

TEST_F(WebFolder, AFolderThatIsMissingStopsTheServerFromStarting) {
    // An absent path and a path to a regular file are both refused in the constructor, before any
    // request can be answered.
    EXPECT_THROW(StaticFiles(base_ / "nowhere"), std::invalid_argument);
    EXPECT_THROW(StaticFiles(web_ / "index.html"), std::invalid_argument);
}

TEST(WebOptions, TheCommandLineNamesTheFolderAndTheOrigin) {
    // Values are given here as separate arguments; the "--allow-origin=*" form below must parse as
    // well.
    const CommandLine line = ParseCommandLine({"--web", "build/web", "--allow-origin", "https://play.example.org:8443"});
    EXPECT_EQ(line.options.webRoot, "build/web");
    EXPECT_EQ(line.options.allowOrigin, "https://play.example.org:8443");
    EXPECT_EQ(ParseCommandLine({"--allow-origin=*"}).options.allowOrigin, "*");
    // An origin goes into a header line as given: nothing that could end the line or add a path.
    for (const char* bad : {"example.org", "https://example.org/page", "ftp://example.org", "https://a\r\nX: y",
                            "https://", "null"})
        EXPECT_THROW(ParseCommandLine({"--allow-origin", bad}), std::invalid_argument) << bad;
}

TEST_F(WebFolder, OneServerAnswersThePageAndTheScripts) {
    // Declared before the server so that it is destroyed after it: the server never outlives its
    // database.
    TestDatabase database(Backend::Sqlite);
    TestServer server(database.Location(), [&](ServerOptions& o) {
        o.webRoot = web_;
        o.allowOrigin = "https://play.example.org";
    });
    TestClient client(server.Port());
    const auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<p>page</p>");
    EXPECT_NE(page->head.find("Content-Type: text/html; charset=utf-8"), std::string::npos) << page->head;
    const auto module = client.Get("/ferrolane.wasm");
    ASSERT_TRUE(module);
    EXPECT_NE(module->head.find("Content-Type: application/wasm"), std::string::npos) << module->head;
    // Get sends the path unchanged, so the encoded dots reach the server. The requests of this
    // test share one connection, so this 404 must leave it open for the post that follows.
    const auto outside = client.Get("/%2e%2e/secret.txt");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->status, 404);

    PlayerPost post;
    post.score = "120";
    const auto posted = client.Post("/PostScoreFL.php", post.Form());
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->body, "Done");
    EXPECT_NE(posted->head.find("Access-Control-Allow-Origin: https://play.example.org"), std::string::npos)
        << posted->head;
    // No such file is in the web folder, so a 200 shows that the folder does not take over the
    // server's other paths.
    const auto health = client.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

TEST(WebOptions, WithoutAFolderAPathThatIsNoScriptStillAnswersNotFound) {
    TestDatabase database(Backend::Sqlite);
    TestServer server(database.Location());
    TestClient client(server.Port());
    const auto reply = client.Get("/index.html");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
    // With no origin named the header is left out altogether.
    EXPECT_EQ(reply->head.find("Access-Control-Allow-Origin"), std::string::npos);
}

}  // namespace
}  // namespace fl::server::test

// Input cleaning, form decoding, request classification, the score rules, offers and ranking text.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "server/FormFields.h"
#include "server/InputRules.h"
#include "server/KeyHash.h"
#include "server/Offers.h"
#include "server/RankingText.h"
#include "server/RateLimiter.h"
#include "server/Requests.h"
#include "server/ScoreRules.h"
#include "server/ServerOptions.h"
#include "server/Storage.h"

namespace fl::server {
namespace {

TEST(InputRules, NamesLoseSeparatorsControlsAndOverrides) {
    // The byte-counted constructor keeps the text after the embedded NUL, which a plain literal
    // would end at. The override and "evil" are two literals because a hex escape takes every hex
    // digit that follows, and the "e" would join it.
    const std::pair<std::string, std::string> cases[] = {
        {"PlayerA", "PlayerA"},
        {"  two   words ", "two words"},
        {"semi;colon", "semicolon"},
        {"line\nbreak\r\ttab", "line break tab"},
        {std::string("nul\0x", 5), "nulx"},
        {"\xE2\x80\xAE"
         "evil",
         "evil"},  // right-to-left override
        {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},  // UTF-8 kept
        {"\xC0\xAF overlong", "overlong"},  // invalid sequences are dropped
        {"\xED\xA0\x80surrogate", "surrogate"},
        {";;;\n", "No name"},
        {"", "No name"},
        {std::string(30, 'a'), std::string(24, 'a')},
        {std::string(23, 'a') + " bc", std::string(23, 'a')},  // no trailing space at the cut
    };
    // The raw text goes into the failure message, since the table has no other label for a case.
    for (const auto& [raw, clean] : cases) EXPECT_EQ(CleanName(raw), clean) << raw;
}

// Invisible characters make one name look like another ("Ann" and "An\u00ADn") or look empty: format
// and default-ignorable characters go, but the joiners a script or an emoji needs stay.
TEST(InputRules, NamesLoseInvisibleCharactersButKeepTheJoinersScriptsAndEmojiNeed) {
    // Many raw and clean names here look the same when printed, so each case carries a reason in
    // words for the failure message.
    struct Case {
        const char* why;
        std::string raw;
        std::string clean;
    };
    // A joiner stays only between two fitting neighbours: letters of a script that joins, where a
    // mark on the letter is looked through, or two emoji, and there only the zero-width joiner
    // counts. The length limit counts code points, not bytes: 22 letters, an emoji and a joiner
    // make 24, so the cut falls right after the joiner, which then has nothing to join and goes as
    // well.
    const Case cases[] = {
        {"soft hyphen", "An\u00ADn", "Ann"},
        {"Arabic letter mark", "\u061CAnn", "Ann"},
        {"Hangul choseong filler", "\u115FAnn", "Ann"},
        {"Hangul filler alone", "\u3164\u3164", "No name"},
        {"Mongolian vowel separator", "A\u180Enn", "Ann"},
        {"zero-width space", "A\u200Bnn", "Ann"},
        {"word joiner and invisible operators", "A\u2060\u2061\u2062\u2063\u2064nn", "Ann"},
        {"byte-order mark", "\uFEFFAnn", "Ann"},
        {"bidi marks, embeddings, overrides and isolates",
         "\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069Ann", "Ann"},
        {"Arabic number sign (format)", "\u0600Ann", "Ann"},
        {"combining grapheme joiner", "A\u034Fnn", "Ann"},
        {"variation selector", "Ann\uFE0F", "Ann"},
        {"tag characters", "Ann\U000E0041\U000E007F", "Ann"},
        {"only invisible characters", "\u200B\u200D\u2060\u00AD", "No name"},
        {"Persian zero-width non-joiner between letters", "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645",
         "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"},
        {"zero-width joiner between Arabic letters", "\u0628\u200D\u0628", "\u0628\u200D\u0628"},
        {"joiner after a mark on an Arabic letter", "\u0628\u064E\u200C\u0628", "\u0628\u064E\u200C\u0628"},
        {"Syriac", "\u0710\u200C\u0712", "\u0710\u200C\u0712"},
        {"Mongolian", "\u1820\u200D\u1821", "\u1820\u200D\u1821"},
        {"non-joiner between Latin letters", "A\u200Cnn", "Ann"},
        {"non-joiner at a word's start and end", "\u200C\u0628 \u0628\u200C", "\u0628 \u0628"},
        {"non-joiner beside a space", "\u0628\u200C \u0628", "\u0628 \u0628"},
        {"two joiners in a row keep one", "\u0628\u200C\u200C\u0628", "\u0628\u200C\u0628"},
        {"family emoji", "\U0001F468\u200D\U0001F469\u200D\U0001F467",
         "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {"emoji with a skin tone", "\U0001F469\U0001F3FD\u200D\U0001F4BB",
         "\U0001F469\U0001F3FD\u200D\U0001F4BB"},
        {"emoji presentation selector goes, the joiner stays", "\u2764\uFE0F\u200D\U0001F525",
         "\u2764\u200D\U0001F525"},
        {"joiner between a letter and an emoji", "A\u200D\U0001F600", "A\U0001F600"},
        {"joiner between an emoji and a letter", "\U0001F600\u200DA", "\U0001F600A"},
        {"non-joiner between emoji", "\U0001F468\u200C\U0001F469", "\U0001F468\U0001F469"},
        {"two joiners between emoji", "\U0001F468\u200D\u200D\U0001F469", "\U0001F468\u200D\U0001F469"},
        {"the length cut leaves no joiner at the end", std::string(22, 'a') + "\U0001F468\u200D\U0001F469",
         std::string(22, 'a') + "\U0001F468"},
        {"other spaces collapse too", "A\u2003\u2009B\u00A0\u205FC", "A B C"},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanName(c.raw), c.clean) << c.why;
}

// A bad address is not an error: it turns into "Null", the same text as having no avatar. Refused
// are plain http, hosts given as a number, names without a dot, user names in the address, broken
// percent escapes, overlong text, and the semicolon and line feed that would split a ranking line.
TEST(InputRules, AvatarsAreNullOrCheckedHttpsAddresses) {
    const std::pair<std::string, std::string> cases[] = {
        {"Null", "Null"},
        {"https://img.example.org/u/1.png", "https://img.example.org/u/1.png"},
        {"https://img.example.org:8443/a%20b.jpg", "https://img.example.org:8443/a%20b.jpg"},
        {"http://img.example.org/1.png", "Null"},
        {"https://localhost/x.png", "Null"},
        {"https://10.0.0.1/x.png", "Null"},
        {"https://[::1]/x.png", "Null"},
        {"https://example/x.png", "Null"},
        {"https://a.example.com/x;y", "Null"},
        {"https://a.example.com/x\ny", "Null"},
        {"https://a.example.com/%zz", "Null"},
        {"https://user@a.example.com/", "Null"},
        {"https://a.example.com/" + std::string(300, 'a'), "Null"},
    };
    for (const auto& [raw, clean] : cases) EXPECT_EQ(CleanAvatar(raw), clean) << raw;
}

// These helpers answer with a value or with nothing, so EXPECT_FALSE here means "refused", not
// "zero".
TEST(InputRules, CountriesIdsKeysAndNumbers) {
    EXPECT_EQ(NormalizeCountry("vn"), "VN");
    EXPECT_EQ(NormalizeCountry("NULL"), "Null");
    // No country at all is a valid answer and shares one spelling with "NULL". Only text that is
    // neither this nor two letters is refused.
    EXPECT_EQ(NormalizeCountry(""), "Null");
    EXPECT_FALSE(NormalizeCountry("USA"));
    EXPECT_FALSE(NormalizeCountry("U1"));
    EXPECT_TRUE(IsValidIdUser("3f2a9c1e-77aa-4c1b-9d0e-1234567890ab"));
    EXPECT_FALSE(IsValidIdUser("Null"));
    EXPECT_FALSE(IsValidIdUser("a b"));
    EXPECT_FALSE(IsValidIdUser(std::string(65, 'a')));
    EXPECT_TRUE(IsValidKey("Zm9vYmFyYmF6cXV4MTIzNA=="));
    EXPECT_FALSE(IsValidKey("too-short"));
    // Keys of 16 and 24 characters are accepted in these tests, so this one of 21 fails for its
    // semicolon and not for its length.
    EXPECT_FALSE(IsValidKey(std::string(20, 'a') + ";"));
    EXPECT_EQ(ParseDecimal("0", 10), 0);
    EXPECT_EQ(ParseDecimal("007", 10), 7);
    // The second argument is the largest value accepted: 11 is over 10. Leading zeros are fine,
    // but signs, spaces and empty text are not digits and are refused.
    EXPECT_FALSE(ParseDecimal("11", 10));
    EXPECT_FALSE(ParseDecimal("-1", 10));
    EXPECT_FALSE(ParseDecimal("+1", 10));
    EXPECT_FALSE(ParseDecimal(" 1", 10));
    EXPECT_FALSE(ParseDecimal("", 10));
    // Twenty-two digits do not fit in 64 bits, so the parser must notice the overflow rather than
    // wrap round to a number that looks acceptable.
    EXPECT_FALSE(ParseDecimal("9999999999999999999999", kMaxScore));
}

// An empty piece between two ampersands is skipped, and a name with or without "=" but no value is
// present and empty. That differs from a name that was never sent, which gives nothing.
TEST(FormFields, DecodesAndRefusesAmbiguity) {
    const auto form = FormFields::Parse("a=1&b=two+words&c=%3B%0A&&d=&e");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Get("b"), "two words");
    EXPECT_EQ(form->Get("c"), ";\n");
    EXPECT_EQ(form->Get("d"), "");
    EXPECT_EQ(form->Get("e"), "");
    EXPECT_FALSE(form->Get("z"));
    // A repeated name is refused instead of letting the first or the last value win. Cut or
    // non-hex escapes and a value without a name refuse the whole form, not just the one field.
    for (const char* bad : {"a=1&a=2", "a=%4", "a=%zz", "=value"})
        EXPECT_FALSE(FormFields::Parse(bad)) << bad;
    std::string many;
    // The "<=" makes one field more than the limit. Each name is different, so the form is refused
    // for its count and not for a repeated name.
    for (int i = 0; i <= static_cast<int>(FormFields::kMaxFields); ++i)
        many += "f" + std::to_string(i) + "=1&";
    EXPECT_FALSE(FormFields::Parse(many));
}

TEST(Requests, RoutesByScriptUnderTheBasePath) {
    // Fixes the method and the base path, so each check below varies only the target and the body.
    // The content type stays empty, which these calls accept.
    const auto classify = [](std::string_view target, std::string_view body) {
        return ClassifyRequest(RequestParts{"POST", target, "", body}, "/fl/");
    };
    EXPECT_TRUE(std::holds_alternative<OfferQuery>(classify("/fl/GetMissions.php", "table=MissionsTovex")));
    // The query string plays no part in finding the script.
    EXPECT_TRUE(
        std::holds_alternative<OfferQuery>(classify("/fl/GetChallenge.php?x=1", "table=ChallengeTovex")));
    // Classifying also cleans the fields: "jp" arrives in the query as "JP", ready to be looked
    // up.
    const auto list = classify("/fl/GetScoreCountryFL.php", "table=useFerrolane&limit=30&country=jp");
    ASSERT_TRUE(std::holds_alternative<ListQuery>(list));
    EXPECT_EQ(std::get<ListQuery>(list).country, "JP");
    EXPECT_EQ(std::get<ListQuery>(list).limit, 30);
    // The base path is required and script names are matched with their case, so a right body does
    // not rescue a wrong path.
    EXPECT_EQ(std::get<Refusal>(classify("/GetMissions.php", "table=MissionsTovex")).status, 404);
    EXPECT_EQ(std::get<Refusal>(classify("/fl/getmissions.php", "table=MissionsTovex")).status, 404);
    // The health check is answered at the root, outside the base path, and by GET.
    EXPECT_TRUE(std::holds_alternative<HealthQuery>(
        ClassifyRequest(RequestParts{"GET", "/healthz", "", ""}, "/fl/")));
}

TEST(Requests, ScorePostKeepsTheKeyAndCleansTheRest) {
    // The name is decoded before it is cleaned: "A%3BB" becomes "A;B" and then "AB". Cleaning
    // first would let the escaped semicolon through. The content type may carry a charset, and an
    // empty avatar becomes "Null".
    const auto call = ClassifyRequest(
        RequestParts{
            "POST", "/PostScoreFL.php", "application/x-www-form-urlencoded; charset=utf-8",
            "table=useFerrolane&idUser=dev&name=A%3BB&avatar=&score=12&country=Null&win=1&lose=2&fail=3"
            "&key=0123456789abcdef"},
        "/");
    ASSERT_TRUE(std::holds_alternative<ScorePost>(call));
    const auto& post = std::get<ScorePost>(call);
    EXPECT_EQ(post.name, "AB");
    EXPECT_EQ(post.avatar, "Null");
    EXPECT_EQ(post.score, 12);
    EXPECT_EQ(post.fail, 3);
    EXPECT_EQ(post.key, "0123456789abcdef");
}

// Builds a post with one win, so the wins of a merged row tell how many posts went into it.
// Without a key the post neither claims a row nor proves that it owns one.
ScorePost Post(std::int64_t score, std::optional<std::string> key = std::nullopt) {
    ScorePost post;
    post.idUser = "dev";
    post.name = "N";
    post.avatar = "Null";
    post.country = "Null";
    post.score = score;
    post.win = 1;
    post.key = std::move(key);
    return post;
}

// One row is followed through its life: created without a key, claimed by the first post that
// brings one, and from then on changed only by posts with that same key. A refused post gives an
// empty result, so there is no row to store.
TEST(ScoreRules, BestScoreTotalsAndClaim) {
    const auto first = MergePost(std::nullopt, Post(50), 1000);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->scoreAt, 1000);
    EXPECT_TRUE(first->keyHash.empty());
    // The claim does not depend on the score. 20 is below 50, so the best score and its time stay,
    // while the win still adds up (1 + 1 = 2) and the key is taken.
    const auto lower = MergePost(first, Post(20, "0123456789abcdef"), 2000);
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->score, 50);
    EXPECT_EQ(lower->scoreAt, 1000);  // the time the best score was reached stays
    EXPECT_EQ(lower->wins, 2);
    EXPECT_FALSE(lower->keyHash.empty());
    // A better score does not get past the claim: 90 would beat 50, but the post has no key, and
    // the next one has the wrong key.
    EXPECT_FALSE(MergePost(lower, Post(90), 3000));
    EXPECT_FALSE(MergePost(lower, Post(90, "fedcba9876543210"), 3000));
    const auto owner = MergePost(lower, Post(90, "0123456789abcdef"), 3000);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->score, 90);
    EXPECT_EQ(owner->keyHash, lower->keyHash);  // the claim is not re-salted
}

// The same key hashed twice gives different salts and hashes, so equal keys cannot be spotted by
// comparing rows. A match therefore has to be checked with the salt stored beside the hash.
TEST(KeyHash, SaltsDifferAndOnlyTheKeyMatches) {
    const SaltedHash a = HashNewKey("0123456789abcdef");
    const SaltedHash b = HashNewKey("0123456789abcdef");
    EXPECT_NE(a.salt, b.salt);
    EXPECT_NE(a.hash, b.hash);
    EXPECT_TRUE(KeyMatches(a.salt, a.hash, "0123456789abcdef"));
    EXPECT_FALSE(KeyMatches(a.salt, a.hash, "0123456789abcdeF"));
    // An empty hash is what an unclaimed row holds, and it must match no key.
    EXPECT_FALSE(KeyMatches(a.salt, "", "0123456789abcdef"));
}

TEST(KeyHash, SaltsStayDistinctOverManyDrawsAndThreads) {
    // Salts come from a stock of random bytes each thread refills: none may be handed out twice.
    std::vector<std::string> salts;
    const auto draw = [](std::vector<std::string>& into) {
        for (int i = 0; i < 100; ++i) into.push_back(HashNewKey("0123456789abcdef").salt);
    };
    draw(salts);
    std::vector<std::string> other;
    // The new thread begins with no stock of its own, so its salts must differ from those of the
    // first thread. Joining at once means its list is complete before it is read.
    std::thread([&] { draw(other); }).join();
    salts.insert(salts.end(), other.begin(), other.end());
    for (const std::string& salt : salts) EXPECT_EQ(salt.size(), 16u);
    // Sorting puts equal salts side by side, so looking at neighbours is enough to find a repeat
    // among all 200.
    std::sort(salts.begin(), salts.end());
    EXPECT_EQ(std::adjacent_find(salts.begin(), salts.end()), salts.end());
}

TEST(Offers, DefaultFileLoadsAndRotatesByDay) {
    const Offers offers = Offers::Load(DefaultOffersFile());
    ASSERT_GT(offers.MissionCount(), 1u);
    ASSERT_GT(offers.ChallengeCount(), 1u);
    // Offers are chosen by a day number, and the record starts with that day as eight digits and a
    // semicolon.
    const std::int64_t day = Offers::DayNumber(std::chrono::sys_days{std::chrono::year{2025} / 3 / 7});
    EXPECT_EQ(offers.MissionRecord(day).substr(0, 9), "20250307;");
    EXPECT_EQ(offers.MissionRecord(day), offers.MissionRecord(day));
    EXPECT_NE(offers.MissionRecord(day), offers.MissionRecord(day + 1));
    // Skipping nine characters removes the date and its semicolon, leaving the mission alone.
    // After as many days as there are missions the same one comes round again.
    EXPECT_EQ(offers.MissionRecord(day).substr(9),
              offers.MissionRecord(day + static_cast<std::int64_t>(offers.MissionCount())).substr(9));
}

TEST(Offers, RecordsHaveTheGameFormat) {
    // With one mission and one challenge in the lists, every day picks the same entry, so the
    // whole record can be compared. The challenge's two bounds share one field, joined by a comma,
    // while the other fields are split by semicolons.
    const Offers offers = Offers::Parse(
        R"({"missions": [{"title": "Seven", "token": 2, "count": 25, "bonus": 0, "amount": 250}],
        "challenges": [{"title": "Run", "word": "RUN", "bonus": 0, "low": 100, "high": 500}]})");
    const std::int64_t day = Offers::DayNumber(std::chrono::sys_days{std::chrono::year{2024} / 12 / 31});
    EXPECT_EQ(offers.MissionRecord(day), "20241231;Seven;2;25;0;250");
    EXPECT_EQ(offers.ChallengeRecord(day), "20241231;Run;RUN;0;100,500");
    // Without missions the answer is the word "null", not an empty text.
    EXPECT_EQ(Offers{}.MissionRecord(day), "null");
}

TEST(Offers, BadFilesAreRefusedWithTheirFault) {
    // Each JSON case breaks one field, and the message must name it. Equal bounds (5 and 5) are
    // blamed on "high", which has to lie above "low".
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "not valid JSON"},
        {R"({"missions": [{"title": "a;b", "token": 1, "count": 1, "bonus": 0, "amount": 1}]})", "title"},
        {R"({"missions": [{"title": "a", "token": 1, "count": 0, "bonus": 0, "amount": 1}]})", "count"},
        {R"({"missions": [{"title": "a", "token": 1, "count": 1, "bonus": 7, "amount": 1}]})", "bonus"},
        {R"({"challenges": [{"title": "a", "word": "run", "bonus": 0, "low": 1, "high": 2}]})", "word"},
        {R"({"challenges": [{"title": "a", "word": "RUN", "bonus": 0, "low": 5, "high": 5}]})", "high"},
    };
    for (const auto& [json, fault] : cases) {
        try {
            Offers::Parse(json, "test");
            // Reached only when the bad file was accepted. The try block is written out because
            // the text of the error is checked, not just its type.
            ADD_FAILURE() << json;
        } catch (const OffersError& e) {
            EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << e.what();
        }
    }
}

TEST(RankingText, LinesEndInLineFeedsAndLimitCuts) {
    // The second entry has separators in its name and the third an avatar that is no address. Both
    // are cleaned on the way to the text, so neither can add a field or a line.
    const RankingText text({{"A", "Null", 3}, {"B;x\n", "https://a.example.com/p", 2}, {"C", "bad", 1}});
    EXPECT_EQ(text.Answer(2), "A;Null;3\nBx;https://a.example.com/p;2\n");
    // A limit beyond the number of entries gives them all, and the last line still ends in a line
    // feed.
    EXPECT_EQ(text.Answer(100), "A;Null;3\nBx;https://a.example.com/p;2\nC;Null;1\n");
    EXPECT_EQ(RankingText(std::vector<RankEntry>{}).Answer(30), "null");
}

TEST(WorldTop, MergesCountryTopsByScoreThenTimeThenArrival) {
    TopLists lists;
    lists.countries["DE"] = {{"a", "Null", 500, 20, 1}, {"b", "Null", 300, 10, 2}};
    lists.countries["US"] = {{"c", "Null", 500, 10, 3}, {"d", "Null", 500, 20, 0}, {"e", "Null", 100, 5, 4}};
    std::string order;
    for (const RankEntry& entry : WorldTop(lists, 4)) order += entry.name;
    // "c" reached 500 first, at 10. "d" and "a" both reached it at 20, and the lower row number, 0
    // before 1, puts "d" ahead. "b" follows with 300, and "e" falls to the limit of 4.
    EXPECT_EQ(order, "cdab");
    EXPECT_TRUE(WorldTop(TopLists{}, 30).empty());
}

TEST(RateLimiter, BucketsAndConnectionSlotsPerAddress) {
    // Two requests at once and one open connection for each address. The refill rate is so low
    // that no request is won back while the test runs, which makes the third refusal certain.
    RateLimiter limiter(0.0001, 2, 1);
    AddressKey a{};
    // Two 0xFF bytes after ten zeros are the IPv4-mapped form. Such addresses count one by one, so
    // a different last byte gets its own bucket.
    a[10] = a[11] = 0xFF;
    a[15] = 1;
    AddressKey b = a;
    b[15] = 2;
    EXPECT_TRUE(limiter.AllowRequest(a));
    EXPECT_TRUE(limiter.AllowRequest(a));
    EXPECT_FALSE(limiter.AllowRequest(a));
    EXPECT_TRUE(limiter.AllowRequest(b));
    EXPECT_TRUE(limiter.OpenConnection(a));
    EXPECT_FALSE(limiter.OpenConnection(a));
    limiter.CloseConnection(a);
    EXPECT_TRUE(limiter.OpenConnection(a));
    RateLimiter roomy(0, 1, 8);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(roomy.OpenConnection(b, 3));
    EXPECT_FALSE(roomy.OpenConnection(b, 3));  // a tightened cap counts the slots already taken
    // Without a cap of its own the call goes by the limiter's 8 slots, so the fourth connection
    // fits again.
    EXPECT_TRUE(roomy.OpenConnection(b));
    AddressKey v6a{0x20, 0x01, 0x0d, 0xb8};
    AddressKey v6b = v6a;
    // For IPv6 the low half of the address is dropped, since one host can usually pick freely
    // among the addresses of its network and would otherwise get a new bucket with each.
    v6b[15] = 9;  // same /64
    EXPECT_EQ(RateLimiter::Normalize(v6a), RateLimiter::Normalize(v6b));
}

TEST(ServerOptions, CommandLineAndRedaction) {
    // Mixes the two ways to give a value, as the next argument and after "=". The brackets only
    // keep the colons of an IPv6 host apart from the port and are removed, and a base path gets
    // its missing slashes at both ends.
    const auto line = ParseCommandLine({"--listen", "[::1]:9000", "--db=postgresql://u:pw@h/db", "--threads",
                                        "2", "--base-path", "scores", "--port-file", "p"});
    EXPECT_EQ(line.options.host, "::1");
    EXPECT_EQ(line.options.port, 9000);
    EXPECT_EQ(line.options.threads, 2);
    EXPECT_EQ(line.options.basePath, "/scores/");
    EXPECT_EQ(line.portFile, "p");
    EXPECT_THROW(ParseCommandLine({"--threads", "0"}), std::invalid_argument);
    EXPECT_THROW(ParseCommandLine({"--nope", "1"}), std::invalid_argument);
    // A password can stand before the host or among the parameters, and both places are masked.
    // The user, the host and the other parameters stay readable.
    EXPECT_EQ(RedactLocation("postgresql://u:pw@h/db?password=x&sslmode=require"),
              "postgresql://u:***@h/db?password=***&sslmode=require");
    EXPECT_EQ(RedactLocation("/var/lib/scores.db"), "/var/lib/scores.db");
}

TEST(ServerOptions, AnOptionMissingItsValueIsAnError) {
    // "--db --help" once started a server over a database file named "--help".
    const std::vector<std::vector<std::string>> missing = {
        {"--db", "--help"}, {"--db", "--listen", "127.0.0.1:0"}, {"--offers", "--db=x"}, {"--port-file"}};
    for (const auto& args : missing) {
        try {
            ParseCommandLine(args);
            // The last case has only one argument, so the second is printed only if it exists.
            ADD_FAILURE() << args[0] << " " << (args.size() > 1 ? args[1] : "");
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("needs a value"), std::string::npos) << e.what();
            // Searching backwards from position 0 can match only at the very start, so the result
            // is 0 exactly when the message begins with the option's name.
            EXPECT_EQ(std::string(e.what()).rfind(args[0], 0), 0u) << e.what();  // names the option
        }
    }
    // A value that really starts with "--" can still be given in the joined form.
    EXPECT_EQ(ParseCommandLine({"--db=--odd-name.db"}).options.database, "--odd-name.db");
    // Once "--db" has its value, "--help" is read as an option again.
    EXPECT_TRUE(ParseCommandLine({"--db", "scores.db", "--help"}).help);
}

}  // namespace
}  // namespace fl::server

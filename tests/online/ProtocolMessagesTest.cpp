// The race messages' JSON forms both ways, what a decoder refuses, and the live-picture check on
// the generated picture and on broken or wrongly sized JPEGs.
#include <gtest/gtest.h>

#include "server/race/RaceClient.h"
#include "server/race/RaceProtocol.h"

namespace fl::race {
namespace {

TEST(RaceMessages, EveryClientMessageReadsBackAsItWasWritten) {
    // The values differ from field to field, so two swapped fields in a RunState would show. Its
    // last value is negative to check that the sign survives.
    const std::vector<ClientMessage> messages{Hello{1, "dev-1", "k", "Ann", "Null", "DE"},
                                              ListRooms{},
                                              CreateRoom{"Alpha"},
                                              JoinRoom{"Beta"},
                                              JoinRandom{},
                                              LeaveRoom{},
                                              Kick{},
                                              StartRace{},
                                              Search{},
                                              CancelSearch{},
                                              RunState{7, 700, 12345, 17, 2, -1},
                                              RunEnded{}};
    for (const ClientMessage& message : messages) {
        const std::string text = Encode(message);
        const auto back = DecodeClient(text);
        ASSERT_TRUE(back) << text;
        // The index tells which kind of message came back. ListRooms, Kick and the other messages
        // without fields can be told apart by nothing else.
        EXPECT_EQ(back->index(), message.index()) << text;
        // Encoding the result again and comparing the text checks the written fields of each kind
        // at once, with no comparison per struct.
        EXPECT_EQ(Encode(*back), text);
    }
}

TEST(RaceMessages, EveryServerMessageReadsBackAsItWasWritten) {
    // 4000000000 does not fit a signed 32-bit number and 1766000000000 does not fit 32 bits at
    // all, so a decoder that narrowed either would produce a different text.
    const std::vector<ServerMessage> messages{Welcome{1, "Ann"},
                                              RoomList{{{"Alpha", 1, false}, {"Beta", 2, true}}},
                                              RoomUpdate{"Alpha", {"Ann", "Bob"}, true},
                                              Refused{"create", "taken", std::string(kRoomTakenText)},
                                              Kicked{"Alpha"},
                                              Left{},
                                              Searching{},
                                              RaceStart{3, 4000000000u, 1766000000000, 3000, "Bob", "Null"},
                                              RivalState{RunState{1, 100, 5, 0, 1, 0}},
                                              RaceVerdict{3, Verdict::Fail, "silent"}};
    for (const ServerMessage& message : messages) {
        const std::string text = Encode(message);
        const auto back = DecodeServer(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->index(), message.index()) << text;
        EXPECT_EQ(Encode(*back), text);
    }
}

TEST(RaceMessages, AnythingButOneWellFormedMessageIsRefused) {
    // Rows go from text that is no JSON object, through a missing, unknown or non-text type, to
    // missing fields and values of the wrong kind or range. The state rows break one field each: a
    // negative, fractional or too large score, or the sequence number 4294967296, one more than 32
    // bits can hold.
    const char* bad[] = {
        "",
        "not json",
        "[]",
        R"({"t":"dance"})",
        R"({"type":"rooms"})",
        R"({"t":7})",
        R"({"t":"create"})",
        R"({"t":"create","room":5})",
        R"({"t":"hello","v":1,"id":"a","name":"x"})",                              // no key
        R"({"t":"state","seq":1,"ms":1,"score":1,"coins":1,"hero":10,"lane":0})",  // no such action
        R"({"t":"state","seq":1,"ms":1,"score":1,"coins":1,"hero":1,"lane":2})",   // no such lane
        R"({"t":"state","seq":1,"ms":1,"score":-1,"coins":1,"hero":1,"lane":0})",
        R"({"t":"state","seq":1,"ms":1,"score":1.5,"coins":1,"hero":1,"lane":0})",
        R"({"t":"state","seq":1,"ms":1,"score":1000000000000,"coins":1,"hero":1,"lane":0})",
        R"({"t":"state","seq":4294967296,"ms":1,"score":1,"coins":1,"hero":1,"lane":0})",
        R"({"t":"state","seq":1,"ms":1,"score":1,"coins":1,"hero":1})",
    };
    for (const char* text : bad) EXPECT_FALSE(DecodeClient(text)) << text;
    // The name alone has kMaxTextBytes characters, so the JSON around it takes the message over
    // that limit although it is well formed.
    const std::string tooLong = R"({"t":"create","room":")" + std::string(kMaxTextBytes, 'a') + "\"}";
    EXPECT_FALSE(DecodeClient(tooLong));
}

TEST(RaceMessages, TheTypeOfAMalformedMessageIsStillNamed) {
    std::string type;
    // The type is written out even when decoding fails. A caller can then say which request was
    // malformed, as the lobby's refusal of a bad "join" does.
    EXPECT_FALSE(DecodeClient(R"({"t":"join","room":[]})", &type));
    EXPECT_EQ(type, "join");
}

TEST(LivePicture, TheGeneratedPictureIsA60By80ColourJpeg) {
    for (int variant = 0; variant < 3; ++variant) {
        const auto jpeg = TestPicture(variant);
        const auto size = ReadJpegSize(jpeg.data(), jpeg.size());
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, 60);
        EXPECT_EQ(size->height, 80);
        EXPECT_EQ(size->components, 3);
        EXPECT_TRUE(IsLivePicture(jpeg.data(), jpeg.size()));
    }
    // Different variants must give different bytes, so that a test can tell one sent picture from
    // another.
    EXPECT_NE(TestPicture(0), TestPicture(1));
}

// The offset of the frame header's height in a JPEG (the SOF segment's marker + 5).
std::size_t FrameHeaderAt(const std::vector<std::uint8_t>& jpeg) {
    // Starts at 2 to skip the two-byte start marker and looks for FF C0 (baseline) or FF C2
    // (progressive). The result is the position of the FF itself; from there the height is at +5
    // and +6, the width at +7 and +8 and the component count at +9.
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i;
    // A real hit is at 2 or later, so 0 can only mean that no frame header was found.
    return 0;
}

TEST(LivePicture, BrokenOrWronglySizedPicturesAreNotLivePictures) {
    const auto good = TestPicture();
    const std::size_t sof = FrameHeaderAt(good);
    // Without this check the edits below would change bytes at the start of the file, and the
    // pictures would be refused for the wrong reason.
    ASSERT_GT(sof, 0u);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // As long as the good picture, so its length cannot be what gives it away.
    cases.push_back({"not a JPEG", std::vector<std::uint8_t>(good.size(), 0x42)});
    {
        auto cut = good;
        // The beginning stays intact and the second half is gone, so looking at the first bytes
        // alone would not reveal it.
        cut.resize(cut.size() / 2);
        cases.push_back({"cut off", cut});
    }
    {
        auto swapped = good;  // 80 wide and 60 high
        // Sizes are two bytes with the high one first, and the height comes before the width: 0
        // and 60, then 0 and 80.
        swapped[sof + 5] = 0;
        swapped[sof + 6] = 60;
        swapped[sof + 7] = 0;
        swapped[sof + 8] = 80;
        cases.push_back({"80 x 60", swapped});
    }
    {
        auto big = good;  // 600 x 800
        // 800 is 3 * 256 + 32, so the height bytes become 3 and 32; 600 is 2 * 256 + 88, which
        // gives 2 and 88 for the width.
        big[sof + 5] = 800 >> 8;
        big[sof + 6] = 800 & 0xFF;
        big[sof + 7] = 600 >> 8;
        big[sof + 8] = 600 & 0xFF;
        cases.push_back({"600 x 800", big});
    }
    {
        auto runaway = good;  // the first segment's length runs past the end
        // Bytes 0 and 1 are the start marker, 2 and 3 the first segment's marker, and 4 and 5 its
        // length, which becomes 65535.
        runaway[4] = 0xFF;
        runaway[5] = 0xFF;
        cases.push_back({"segment past the end", runaway});
    }
    {
        // Start, a scan marker before any frame header, end.
        cases.push_back({"scan before frame", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9}});
    }
    {
        auto twoComponents = good;
        // The segment's length still covers three components of three bytes each, 8 + 3 * 3 = 17,
        // while two would need 14.
        twoComponents[sof + 9] = 2;
        cases.push_back({"component count not matching the header", twoComponents});
    }
    for (const Case& c : cases) EXPECT_FALSE(IsLivePicture(c.bytes.data(), c.bytes.size())) << c.what;
}

TEST(RaceAddress, TheRaceEndpointFollowsTheScoreServersBaseAddress) {
    struct Case {
        const char* base;
        std::optional<RaceAddress> expected;
    };
    // The path gains "/race" with exactly one slash, whether or not the base ends in one. A
    // missing port means 80, and the brackets of an IPv6 host are dropped. Other schemes than
    // http, an empty host, a port of 0 or above 65535 or with trailing letters, a user name and a
    // query give no address.
    const Case cases[] = {
        {"http://127.0.0.1:8080/", RaceAddress{"127.0.0.1", 8080, "/race"}},
        {"http://scores.example.org/fl/", RaceAddress{"scores.example.org", 80, "/fl/race"}},
        {"http://scores.example.org/fl", RaceAddress{"scores.example.org", 80, "/fl/race"}},
        {"http://scores.example.org", RaceAddress{"scores.example.org", 80, "/race"}},
        {"http://[::1]:9000/", RaceAddress{"::1", 9000, "/race"}},
        {"https://scores.example.org/", std::nullopt},
        {"ftp://scores.example.org/", std::nullopt},
        {"http://:8080/", std::nullopt},
        {"http://host:0/", std::nullopt},
        {"http://host:99999/", std::nullopt},
        {"http://host:80x/", std::nullopt},
        {"http://user@host/", std::nullopt},
        {"http://host/?q=1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(RaceAddressFor(c.base), c.expected) << c.base;
}

}  // namespace
}  // namespace fl::race

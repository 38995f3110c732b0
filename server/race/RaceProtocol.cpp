// JSON forms of the race messages, and the JPEG frame-header check.
#include "server/race/RaceProtocol.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace fl::race {
namespace {

using json = nlohmann::json;

// Translates race messages between their C++ variants and JSON text, and reads a JPEG's size
// without decoding the picture. Encoding visits the variant and writes an object whose "t" field
// names the type; decoding reads "t" first and then checks that type's fields one by one. A
// missing, mistyped or out-of-range field makes the whole message nullopt, so callers never get a
// half-filled one. Both directions must agree on names and ranges, so a change in an Encode needs
// its counterpart in the matching Decode.
constexpr std::int64_t kMaxCount = 999'999'999'999;

// Gathers one lambda per message type into a single visitor. A message type added to a variant
// without a lambda in its Encode stops the build.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The field as a string; false when missing or not a string.
bool Text(const json& j, const char* name, std::string& out, std::size_t maxBytes = 512) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_string()) return false;
    // The output is overwritten before its length is tested, so after false it may hold the
    // oversized text; the decoders drop the message then. The limit counts bytes, not characters.
    out = it->get<std::string>();
    return out.size() <= maxBytes;
}

template <class T>
bool Number(const json& j, const char* name, T& out, std::int64_t low, std::int64_t high) {
    const auto it = j.find(name);
    // Only JSON integers pass: 3.0 is stored as a floating-point number and is refused.
    if (it == j.end() || !it->is_number_integer()) return false;
    std::int64_t value = 0;
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        // The parser keeps non-negative integers as unsigned. One above the signed maximum, such
        // as 9223372036854775808, would turn negative in the cast below and might pass a range
        // check it should fail.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        value = static_cast<std::int64_t>(u);
    } else {
        value = it->get<std::int64_t>();
    }
    if (value < low || value > high) return false;
    // The cast itself checks nothing, so the low and high a caller passes must fit in T. On
    // failure the output keeps its old value.
    out = static_cast<T>(value);
    return true;
}

bool Flag(const json& j, const char* name, bool& out) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

// Shared by the client's "state" and the server's "rival", which differ only in the tag, so that
// ReadState can read both.
json StateJson(const char* type, const RunState& s) {
    return {{"t", type},        {"seq", s.seq},   {"ms", s.ms},    {"score", s.score},
            {"coins", s.coins}, {"hero", s.hero}, {"lane", s.lane}};
}

// Stops at the first field that fails, leaving the earlier ones written; both callers then discard
// the state. Lane has three values, -1, 0 and 1, and hero runs from 0 to 9.
bool ReadState(const json& j, RunState& s) {
    return Number(j, "seq", s.seq, 0, std::numeric_limits<std::uint32_t>::max()) &&
           Number(j, "ms", s.ms, 0, kMaxCount) && Number(j, "score", s.score, 0, kMaxCount) &&
           Number(j, "coins", s.coins, 0, kMaxCount) && Number(j, "hero", s.hero, 0, 9) &&
           Number(j, "lane", s.lane, -1, 1);
}

std::optional<json> Parse(std::string_view text) {
    // Checked before parsing, so an oversized text costs no parsing work.
    if (text.size() > kMaxTextBytes) return std::nullopt;
    // The last argument turns exceptions off: bad JSON comes back as a discarded value. Valid JSON
    // that is no object, such as [1], is refused as well, since the decoders look fields up by
    // name.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

}  // namespace

// These words travel in the verdict message, and DecodeServer accepts no others. The return after
// the switch covers a value outside the enum.
std::string_view VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Win:
            return "win";
        case Verdict::Lose:
            return "lose";
        case Verdict::Fail:
            return "fail";
    }
    return "fail";
}

std::string Encode(const ClientMessage& message) {
    const json j = std::visit(Overloaded{
                                  [](const Hello& m) -> json {
                                      return {{"t", "hello"},        {"v", m.version}, {"id", m.id},
                                              {"key", m.key},        {"name", m.name}, {"avatar", m.avatar},
                                              {"country", m.country}};
                                  },
                                  [](const ListRooms&) -> json {
                                      // The doubled braces make an object with one field; a single
                                      // pair would make the array ["t","rooms"], which Parse
                                      // refuses.
                                      return {{"t", "rooms"}};
                                  },
                                  [](const CreateRoom& m) -> json {
                                      return {{"t", "create"}, {"room", m.room}};
                                  },
                                  [](const JoinRoom& m) -> json {
                                      return {{"t", "join"}, {"room", m.room}};
                                  },
                                  [](const JoinRandom&) -> json {
                                      return {{"t", "join-random"}};
                                  },
                                  [](const LeaveRoom&) -> json {
                                      return {{"t", "leave"}};
                                  },
                                  [](const Kick&) -> json {
                                      return {{"t", "kick"}};
                                  },
                                  [](const StartRace&) -> json {
                                      return {{"t", "start"}};
                                  },
                                  [](const Search&) -> json {
                                      return {{"t", "search"}};
                                  },
                                  [](const CancelSearch&) -> json {
                                      return {{"t", "cancel-search"}};
                                  },
                                  [](const RunState& m) -> json { return StateJson("state", m); },
                                  [](const RunEnded&) -> json {
                                      return {{"t", "end"}};
                                  },
                              },
                              message);
    // Writes compact JSON on one line. By default dump throws on text that is not valid UTF-8;
    // with replace, a name with a broken character is sent with a replacement mark instead.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Encode(const ServerMessage& message) {
    const json j = std::visit(
        Overloaded{
            [](const Welcome& m) -> json {
                return {{"t", "welcome"}, {"v", m.version}, {"name", m.name}};
            },
            [](const RoomList& m) -> json {
                // Starts as an explicit array so that no rooms encode as []. A default json value
                // would be null, which DecodeServer refuses for this field.
                json rooms = json::array();
                for (const RoomEntry& r : m.rooms)
                    rooms.push_back({{"name", r.name}, {"players", r.players}, {"racing", r.racing}});
                return {{"t", "rooms"}, {"rooms", std::move(rooms)}};
            },
            [](const RoomUpdate& m) -> json {
                return {{"t", "room"}, {"room", m.room}, {"players", m.players}, {"host", m.host}};
            },
            [](const Refused& m) -> json {
                return {{"t", "refused"}, {"for", m.request}, {"reason", m.reason}, {"text", m.text}};
            },
            [](const Kicked& m) -> json {
                return {{"t", "kicked"}, {"room", m.room}};
            },
            [](const Left&) -> json {
                return {{"t", "left"}};
            },
            [](const Searching&) -> json {
                return {{"t", "searching"}};
            },
            [](const RaceStart& m) -> json {
                // The rival's name and avatar form a nested object, which the decoder requires to
                // be present even if both texts are empty.
                return {
                    {"t", "race"},          {"race", m.race},
                    {"seed", m.seed},       {"startAt", m.startAt},
                    {"startIn", m.startIn}, {"rival", {{"name", m.rivalName}, {"avatar", m.rivalAvatar}}}};
            },
            [](const RivalState& m) -> json { return StateJson("rival", m.state); },
            [](const RaceVerdict& m) -> json {
                return {{"t", "verdict"},
                        {"race", m.race},
                        {"result", std::string(VerdictName(m.verdict))},
                        {"reason", m.reason}};
            },
        },
        message);
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<ClientMessage> DecodeClient(std::string_view text, std::string* typeOut) {
    const auto parsed = Parse(text);
    if (!parsed) return std::nullopt;
    const json& j = *parsed;
    std::string type;
    if (!Text(j, "t", type, 32)) return std::nullopt;
    // Given out before the other fields are checked, so on nullopt the caller can still tell which
    // message was malformed or unknown. It is left untouched when there is no readable type.
    if (typeOut) *typeOut = type;
    if (type == "hello") {
        Hello m;
        // The version is only checked to lie within 0 to 1000 here; whether it is one the server
        // supports is not decided by decoding.
        if (!Number(j, "v", m.version, 0, 1000) || !Text(j, "id", m.id) || !Text(j, "key", m.key) ||
            !Text(j, "name", m.name))
            return std::nullopt;
        // Avatar and country may be left out: "Null".
        if (j.contains("avatar") && !Text(j, "avatar", m.avatar)) return std::nullopt;
        // Only an absent field keeps its default: a country that is present but no string, or too
        // long, refuses the whole hello.
        if (j.contains("country") && !Text(j, "country", m.country)) return std::nullopt;
        return m;
    }
    // Messages without data are recognised by their type alone, and further fields are ignored.
    if (type == "rooms") return ListRooms{};
    if (type == "create") {
        CreateRoom m;
        if (!Text(j, "room", m.room)) return std::nullopt;
        return m;
    }
    if (type == "join") {
        JoinRoom m;
        if (!Text(j, "room", m.room)) return std::nullopt;
        return m;
    }
    if (type == "join-random") return JoinRandom{};
    if (type == "leave") return LeaveRoom{};
    if (type == "kick") return Kick{};
    if (type == "start") return StartRace{};
    if (type == "search") return Search{};
    if (type == "cancel-search") return CancelSearch{};
    if (type == "state") {
        RunState m;
        if (!ReadState(j, m)) return std::nullopt;
        return m;
    }
    if (type == "end") return RunEnded{};
    return std::nullopt;
}

std::optional<ServerMessage> DecodeServer(std::string_view text) {
    const auto parsed = Parse(text);
    if (!parsed) return std::nullopt;
    const json& j = *parsed;
    std::string type;
    if (!Text(j, "t", type, 32)) return std::nullopt;
    if (type == "welcome") {
        Welcome m;
        if (!Number(j, "v", m.version, 0, 1000) || !Text(j, "name", m.name)) return std::nullopt;
        return m;
    }
    if (type == "rooms") {
        RoomList m;
        const auto it = j.find("rooms");
        if (it == j.end() || !it->is_array()) return std::nullopt;
        for (const json& r : *it) {
            RoomEntry e;
            // One bad entry refuses the whole list. The player count is held to 0 to 2, so
            // allowing larger rooms in the hub would need this range raised too.
            if (!r.is_object() || !Text(r, "name", e.name) || !Number(r, "players", e.players, 0, 2) ||
                !Flag(r, "racing", e.racing))
                return std::nullopt;
            m.rooms.push_back(std::move(e));
        }
        return m;
    }
    if (type == "room") {
        RoomUpdate m;
        const auto it = j.find("players");
        // The iterator is compared with end() before is_array is called on it; the order of these
        // tests matters, as end() must not be dereferenced.
        if (!Text(j, "room", m.room) || !Flag(j, "host", m.host) || it == j.end() || !it->is_array())
            return std::nullopt;
        for (const json& p : *it) {
            if (!p.is_string()) return std::nullopt;
            m.players.push_back(p.get<std::string>());
        }
        return m;
    }
    if (type == "refused") {
        Refused m;
        if (!Text(j, "for", m.request) || !Text(j, "reason", m.reason) || !Text(j, "text", m.text))
            return std::nullopt;
        return m;
    }
    if (type == "kicked") {
        Kicked m;
        if (!Text(j, "room", m.room)) return std::nullopt;
        return m;
    }
    if (type == "left") return Left{};
    if (type == "searching") return Searching{};
    if (type == "race") {
        RaceStart m;
        const auto rival = j.find("rival");
        // The rival is tested for presence and type before its fields are read. startIn may be
        // 60000 ms at most, so a countdown in RaceLimits above a minute would make clients refuse
        // the race message.
        if (!Number(j, "race", m.race, 0, std::numeric_limits<std::int64_t>::max()) ||
            !Number(j, "seed", m.seed, 0, std::numeric_limits<std::uint32_t>::max()) ||
            !Number(j, "startAt", m.startAt, 0, std::numeric_limits<std::int64_t>::max()) ||
            !Number(j, "startIn", m.startIn, 0, 60000) || rival == j.end() || !rival->is_object() ||
            !Text(*rival, "name", m.rivalName) || !Text(*rival, "avatar", m.rivalAvatar))
            return std::nullopt;
        return m;
    }
    if (type == "rival") {
        RivalState m;
        if (!ReadState(j, m.state)) return std::nullopt;
        return m;
    }
    if (type == "verdict") {
        RaceVerdict m;
        std::string result;
        if (!Number(j, "race", m.race, 0, std::numeric_limits<std::int64_t>::max()) ||
            !Text(j, "result", result) || !Text(j, "reason", m.reason))
            return std::nullopt;
        // An unknown result refuses the message instead of falling back to a verdict, so a new
        // verdict needs a word here and in VerdictName.
        if (result == "win")
            m.verdict = Verdict::Win;
        else if (result == "lose")
            m.verdict = Verdict::Lose;
        else if (result == "fail")
            m.verdict = Verdict::Fail;
        else
            return std::nullopt;
        return m;
    }
    return std::nullopt;
}

// Walks the segment headers up to the frame header and takes the size from there. The compressed
// picture data is never looked at, so a result speaks for the header and not for whether the
// picture decodes.
std::optional<JpegSize> ReadJpegSize(const std::uint8_t* data, std::size_t size) {
    // A JPEG is a chain of marker segments: FF D8 (start), then FF xx with a two-byte length that
    // counts itself, up to the scan (FF DA), whose entropy-coded data runs to FF D9 at the end.
    // The frame header (SOF0..SOF15 but DHT C4, JPG C8 and DAC CC) comes before the first scan.
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
    if (data[size - 2] != 0xFF || data[size - 1] != 0xD9) return std::nullopt;  // cut off
    std::size_t at = 2;
    while (at < size) {
        // Every step has to land on an FF byte; anything else means that the last length was wrong
        // or the data is no chain of segments.
        if (data[at] != 0xFF) return std::nullopt;
        while (at < size && data[at] == 0xFF) ++at;  // fill bytes
        if (at >= size) return std::nullopt;
        const std::uint8_t marker = data[at++];
        // A second start, the end, or the scan before any frame header means there is no size to
        // find, and 00 after FF is no marker at all.
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || marker == 0x00) return std::nullopt;
        // The restart markers D0 to D7 and the marker 01 stand alone, so reading two length bytes
        // after them would lose the chain.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;  // no length
        if (at + 2 > size) return std::nullopt;
        const std::size_t length = (std::size_t{data[at]} << 8) | data[at + 1];
        // The length counts its own two bytes, so less than 2 is impossible. The second test keeps
        // the reads below and the next step within the data.
        if (length < 2 || at + length > size) return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The fields read below reach offset 7 from the length, so the segment must have at
            // least 8 bytes.
            if (length < 8) return std::nullopt;
            JpegSize s;
            // Offsets 0 and 1 hold the length and 2 the sample precision; height comes before
            // width, high byte first. Bytes 00 50 00 3C give a height of 80 and a width of 60.
            s.height = (data[at + 3] << 8) | data[at + 4];
            s.width = (data[at + 5] << 8) | data[at + 6];
            s.components = data[at + 7];
            // Each component takes three more bytes: a colour picture has length 8 + 3 x 3 = 17
            // and a grey one 11. Any other length contradicts the component count.
            if (length != 8 + 3 * static_cast<std::size_t>(s.components)) return std::nullopt;
            return s;
        }
        // As the length includes its own bytes, this lands on the FF of the next segment.
        at += length;
    }
    return std::nullopt;
}

// Accepts only the exact live-picture size, in colour (3 components) or grey (1); four-component
// JPEGs are refused, as is data whose header could not be read.
bool IsLivePicture(const std::uint8_t* data, std::size_t size) {
    const auto s = ReadJpegSize(data, size);
    return s && s->width == kPictureWidth && s->height == kPictureHeight &&
           (s->components == 3 || s->components == 1);
}

}  // namespace fl::race

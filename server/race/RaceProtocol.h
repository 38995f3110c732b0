// The online race's messages, as the server and the client library both read and write them: JSON
// text frames over one WebSocket, and the live pictures as binary frames. docs/online-races.md is
// the protocol's description; this header is its one implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fl::race {

inline constexpr int kProtocolVersion = 1;
inline constexpr std::string_view kRacePath = "race";  // under the score server's base path
inline constexpr int kPictureWidth = 60;
inline constexpr int kPictureHeight = 80;
inline constexpr std::size_t kMaxMessageBytes = 16 * 1024;  // any frame; a live picture is ~2 KiB
inline constexpr std::size_t kMaxTextBytes = 2048;          // a text frame
inline constexpr int kCountdownMs = 3000;                   // from the race message to the start
inline constexpr int kSilenceLimitMs = 5000;                // maxPing 500 ms x 10
inline constexpr std::size_t kMaxListedRooms = 50;

// The quick messages of the lobby, for the refusals that have one.
inline constexpr std::string_view kRoomTakenText = "Room name already exists, please enter another name!";
inline constexpr std::string_view kNoRoomText = "No room is found at this time, please create a new room!";
inline constexpr std::string_view kRoomStartedText =
    "The race was started in this room, please choose another room!";

enum class Verdict { Win, Lose, Fail };
std::string_view VerdictName(Verdict verdict);

// What a runner reports ten times a second; the server passes it on to the rival as it is.
struct RunState {
    bool operator==(const RunState&) const = default;
    std::uint32_t seq = 0;   // counts up from 0 per race
    std::int64_t ms = 0;     // the sender's time since the start, milliseconds
    std::int64_t score = 0;  // 0 to 999,999,999,999
    std::int64_t coins = 0;  // 0 to 999,999,999,999
    int hero = 0;            // the runner's action state, 0 to 9
    int lane = 0;            // -1, 0, 1
};

// Client to server.
struct Hello {
    int version = kProtocolVersion;
    std::string id;   // the device identifier of the score posts
    std::string key;  // the per-install key of the score posts (required)
    std::string name;
    std::string avatar = "Null";
    std::string country = "Null";
};
struct ListRooms {};
struct CreateRoom {
    std::string room;
};
struct JoinRoom {
    std::string room;
};
struct JoinRandom {};
struct LeaveRoom {};
struct Kick {};
struct StartRace {};
struct Search {};
struct CancelSearch {};
struct RunEnded {};  // caught, or a fatal crash: the sender loses

using ClientMessage = std::variant<Hello, ListRooms, CreateRoom, JoinRoom, JoinRandom, LeaveRoom, Kick,
                                   StartRace, Search, CancelSearch, RunState, RunEnded>;

// Server to client.
struct Welcome {
    int version = kProtocolVersion;
    std::string name;  // the player's name as the server cleaned it
};
struct RoomEntry {
    bool operator==(const RoomEntry&) const = default;
    std::string name;
    int players = 0;
    bool racing = false;
};
struct RoomList {
    std::vector<RoomEntry> rooms;
};
struct RoomUpdate {  // after a create or join, and whenever the room changes
    std::string room;
    std::vector<std::string> players;  // the host first
    bool host = false;                 // the receiver may kick and start
};
struct Refused {
    std::string request;  // the refused message's type
    std::string reason;   // a fixed word, for the game's language tables
    std::string text;     // English, for the lobby's quick message
};
struct Kicked {
    std::string room;
};
struct Left {};
struct Searching {};
struct RaceStart {
    std::uint64_t race = 0;
    std::uint32_t seed = 0;    // the track's random stream
    std::int64_t startAt = 0;  // server time, milliseconds since 1970
    std::int64_t startIn = 0;  // milliseconds from this message to the start
    std::string rivalName;
    std::string rivalAvatar;
};
struct RivalState {
    RunState state;
};
struct RaceVerdict {
    std::uint64_t race = 0;
    Verdict verdict = Verdict::Fail;
    std::string reason;  // ended, rival-ended, left, rival-left, silent, rival-silent
};

using ServerMessage = std::variant<Welcome, RoomList, RoomUpdate, Refused, Kicked, Left, Searching, RaceStart,
                                   RivalState, RaceVerdict>;

std::string Encode(const ClientMessage& message);
std::string Encode(const ServerMessage& message);
// nullopt for anything that is not exactly one well-formed message of its side (unknown type, a
// field missing or of the wrong kind, a number out of range). The type word, when there is one,
// goes to `type` so a refusal can name it.
std::optional<ClientMessage> DecodeClient(std::string_view text, std::string* type = nullptr);
std::optional<ServerMessage> DecodeServer(std::string_view text);

// The width, height and colour components a JPEG's frame header declares, read from its markers
// without decoding the picture; nullopt when the bytes are not a whole JPEG (no start marker, a
// segment running past the end, no frame header before the scan, no end marker).
struct JpegSize {
    int width = 0;
    int height = 0;
    int components = 0;
};
std::optional<JpegSize> ReadJpegSize(const std::uint8_t* data, std::size_t size);
// A 60 x 80 JPEG in colour or grey: the only pictures the server passes on.
bool IsLivePicture(const std::uint8_t* data, std::size_t size);

}  // namespace fl::race

// Player pictures named by ranking lines. An address is fetched only when it is https of a named
// host (never an IP literal or localhost), and kept only when the answer is a PNG or JPEG of at most
// kMaxBytes and kMaxSide × kMaxSide pixels. Decoding runs on a thread of its own, never in a frame;
// what the row shows, the picture's lower-left corner of at most kShownSide × kShownSide pixels, is
// cut there too. Each address is fetched once while the game runs; a refused or failed one stays
// failed, and its rows keep their placeholder.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/WebRequest.h"
#include "engine/ui/UiTexture.h"

namespace game {

class AvatarCache {
  public:
    static constexpr std::size_t kMaxBytes = 256 * 1024;
    static constexpr int kMaxSide = 512;
    static constexpr int kShownSide = 128;
    static constexpr std::size_t kMaxEntries = 256;  // addresses kept; the oldest finished go first
    // Downloads in flight at once: the client sets up each secure connection inside the frame, so a
    // list of new addresses is fetched a few at a time instead of all in one frame.
    static constexpr int kMaxDownloads = 4;

    enum class State { Refused, Loading, Ready, Failed };

    // Whether `url` may be fetched at all: https, a named host, URL characters only.
    static bool Acceptable(std::string_view url);
    // Starts the fetch of `url` unless it is known already; its state. Needs the world's HTTP client
    // (Failed without one).
    static State Request(const std::string& url);
    // The state of `url`, and its picture when Ready. Takes in the pictures decoded since the last call.
    static State Poll(const std::string& url, std::shared_ptr<const fl::ui::UiTexture>* picture = nullptr);

    // Limits and transport options of the downloads (a test names its own certificate authority and
    // host addresses here); the byte cap is always kMaxBytes.
    static void SetRequestOptions(const fl::RequestOptions& options);
    // Forgets every address and picture (tests; a finished decode still under way is dropped).
    static void Forget();
    static std::size_t Entries();

    // Decodes and cuts a picture as the cache does (what its thread runs): null and `error` set when
    // the bytes are no PNG or JPEG or the picture is larger than kMaxSide on a side.
    static std::shared_ptr<fl::ui::UiTexture> DecodeShown(std::string_view bytes, std::string& error);

  private:
    static void StartWaiting();
};

}  // namespace game

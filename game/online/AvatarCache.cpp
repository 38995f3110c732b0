// The avatar cache: the address check, the download with its cap, the decoding thread and the
// per-address entries.
#include "game/online/AvatarCache.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <span>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetSystem.h"
#include "server/InputRules.h"

namespace game {
namespace {

using Texture = std::shared_ptr<const fl::ui::UiTexture>;
using State = AvatarCache::State;

// Compares only the leading signature bytes. `substr` clamps to the input's length, so an empty or
// truncated body compares unequal instead of being read past its end.
bool IsPngOrJpeg(std::string_view bytes) {
    static constexpr std::string_view kPng = "\x89PNG\r\n\x1a\n";
    static constexpr std::string_view kJpeg = "\xFF\xD8\xFF";
    return bytes.substr(0, kPng.size()) == kPng || bytes.substr(0, kJpeg.size()) == kJpeg;
}

struct Entry {
    State state = State::Loading;
    Texture picture;
    // Set before the client is asked, so an address that turns up in the queue again is skipped
    // rather than downloaded twice.
    bool started = false;  // its download was handed to the client
};

struct Job {
    // The cache generation at the time of submission; it travels through the decoder into the
    // result, where a mismatch shows that the cache was emptied meanwhile.
    std::uint64_t generation;
    std::string url;
    std::string bytes;
};

struct Done {
    std::uint64_t generation;
    std::string url;
    Texture picture;  // null: not a picture the rows may show
};

// The entries live on the game thread; only the job and result queues are shared with the decoder.
struct Cache {
    std::unordered_map<std::string, Entry> entries;
    std::list<std::string> order;     // oldest first, for the cap
    std::deque<std::string> waiting;  // addresses whose download has not started yet
    // Counts requests handed to the client and not yet answered; decoding does not occupy a slot.
    int downloading = 0;
    // Read and changed on the game thread only. The decoder uses the copy inside its job, so this
    // field needs no lock.
    std::uint64_t generation = 1;
    fl::RequestOptions options;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::vector<Done> done;
    bool stopping = false;
    std::thread decoder;

    // The flag is set under the mutex so that the decoder cannot miss it between testing its
    // condition and going to sleep. The join must finish before the members go, because the thread
    // uses the mutex and the queues. Jobs still queued are dropped.
    ~Cache() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (decoder.joinable()) decoder.join();
    }

    // The decoder thread's loop. The mutex is held while the queues are touched and released
    // during the decoding itself, so the game thread never waits for a picture to be decoded when
    // it submits or collects.
    void Decode() {
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            std::string error;
            Texture picture = AvatarCache::DecodeShown(job.bytes, error);
            lock.lock();
            done.push_back({job.generation, std::move(job.url), std::move(picture)});
        }
    }

    // Called on the game thread once a download has passed the signature check. The entry stays
    // Loading until TakeDecoded picks up the result.
    void Submit(std::string url, std::string bytes) {
#if defined(__EMSCRIPTEN__)
        // The browser build has no threads: the picture (small, its size checked) is decoded here.
        std::string error;
        Texture picture = AvatarCache::DecodeShown(bytes, error);
        done.push_back({generation, std::move(url), std::move(picture)});
        return;
#endif
        {
            std::lock_guard lock(mutex);
            jobs.push_back({generation, std::move(url), std::move(bytes)});
            // The thread starts with the first job, so a game that shows no avatars never has one.
            // It blocks on the mutex until this scope ends and then finds the job queued.
            if (!decoder.joinable()) decoder = std::thread([this] { Decode(); });
        }
        wake.notify_one();
    }

    // Moves finished pictures into their entries, on the game thread. The results are swapped out
    // under the lock and applied after it is released, which keeps the decoder's wait short.
    void TakeDecoded() {
        std::vector<Done> finished;
        {
            std::lock_guard lock(mutex);
            if (done.empty()) return;
            finished.swap(done);
        }
        for (Done& d : finished) {
            // This result was submitted before a Forget; the same address may have been requested
            // again since, and must wait for its own download.
            if (d.generation != generation) continue;
            if (auto it = entries.find(d.url); it != entries.end()) {
                it->second.state = d.picture ? State::Ready : State::Failed;
                it->second.picture = std::move(d.picture);
            }
        }
    }

    // Keeps at most kMaxEntries addresses: the oldest whose fetch has finished go.
    void Trim() {
        // Loading entries are passed over because their answer still needs a place to land, so the
        // map can exceed the cap while many are under way. With 257 entries and the oldest still
        // loading, the second oldest goes if it is finished. A dropped address is unknown again,
        // and a later Request fetches it anew.
        for (auto it = order.begin(); entries.size() > AvatarCache::kMaxEntries && it != order.end();) {
            const auto entry = entries.find(*it);
            if (entry != entries.end() && entry->second.state == State::Loading) {
                ++it;
                continue;
            }
            if (entry != entries.end()) entries.erase(entry);
            it = order.erase(it);
        }
    }
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

// Accepts an address only if the server's own cleaning rule returns it unchanged; one it would
// alter is refused, not repaired.
bool AvatarCache::Acceptable(std::string_view url) {
    return url != fl::server::kNull && fl::server::CleanAvatar(url) == url;
}

AvatarCache::State AvatarCache::Request(const std::string& url) {
    if (!Acceptable(url)) return State::Refused;
    Cache& cache = TheCache();
    // Comes before Trim so that pictures already decoded count as finished and can make room.
    cache.TakeDecoded();
    if (auto it = cache.entries.find(url); it == cache.entries.end()) {
        // Creates the entry in its default state, Loading, which also keeps Trim from removing the
        // address just added.
        cache.entries[url];
        cache.order.push_back(url);
        cache.waiting.push_back(url);
        cache.Trim();
    }
    StartWaiting();
    // Looked up afresh because StartWaiting may have changed the state, for instance to Failed
    // when there is no client.
    const auto it = cache.entries.find(url);
    return it == cache.entries.end() ? State::Failed : it->second.state;
}

// Fills the free download slots from the queue, oldest first. An answer only frees its slot; the
// next address starts with the following Request or Poll, so it is the polling rows that keep the
// queue moving.
void AvatarCache::StartWaiting() {
    Cache& cache = TheCache();
    fl::HttpClient* client = fl::World::HasCurrent() ? fl::NetClient(fl::World::Current()) : nullptr;
    while (cache.downloading < kMaxDownloads && !cache.waiting.empty()) {
        const std::string url = std::move(cache.waiting.front());
        cache.waiting.pop_front();
        const auto it = cache.entries.find(url);
        if (it == cache.entries.end() || it->second.started) continue;
        it->second.started = true;
        if (!client) {
            it->second.state = State::Failed;
            continue;
        }
        fl::RequestOptions options = cache.options;
        // Set after the copy, so options given by a caller cannot raise or lower the byte cap.
        options.maxBytes = kMaxBytes;
        const std::uint64_t generation = cache.generation;
        ++cache.downloading;
        client->Get(
            url,
            [generation, url](const fl::WebRequest& request) {
                Cache& c = TheCache();
                // Must come before the decrement: Forget has already set the count to zero, and a
                // late answer would push it to -1 and let five downloads run at once.
                if (c.generation != generation) return;
                // The slot is given back before the checks below, so a failed download frees it
                // too.
                --c.downloading;
                const auto entry = c.entries.find(url);
                if (entry == c.entries.end()) return;
                if (!request.ok() || !IsPngOrJpeg(request.text())) {
                    entry->second.state = State::Failed;
                    return;
                }
                c.Submit(url, request.text());
            },
            options);
    }
}

// Writes `picture` in each state it finds an entry in, so it is null while Loading or Failed. An
// unknown address reports Failed, which ends the loop of a caller that waits while the state is
// Loading.
AvatarCache::State AvatarCache::Poll(const std::string& url, Texture* picture) {
    if (!Acceptable(url)) return State::Refused;
    Cache& cache = TheCache();
    cache.TakeDecoded();
    StartWaiting();
    const auto it = cache.entries.find(url);
    if (it == cache.entries.end()) return State::Failed;
    if (picture) *picture = it->second.picture;
    return it->second.state;
}

void AvatarCache::SetRequestOptions(const fl::RequestOptions& options) {
    TheCache().options = options;
}

void AvatarCache::Forget() {
    Cache& cache = TheCache();
    cache.TakeDecoded();
    cache.entries.clear();
    cache.order.clear();
    cache.waiting.clear();
    cache.downloading = 0;
    // Downloads and decodes still under way carry the old number, so their results are ignored
    // when they arrive.
    ++cache.generation;
    cache.options = {};
}

std::size_t AvatarCache::Entries() {
    return TheCache().entries.size();
}

std::shared_ptr<fl::ui::UiTexture> AvatarCache::DecodeShown(std::string_view bytes, std::string& error) {
    // The size and signature are checked before any decoding, and again here although the download
    // was checked, because this method can also be called directly.
    if (bytes.size() > kMaxBytes || !IsPngOrJpeg(bytes)) {
        error = "not a PNG or JPEG picture of at most 256 KiB";
        return nullptr;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    auto picture = fl::ui::UiTexture::Decode(std::span(data, bytes.size()), error, kMaxSide);
    if (!picture) return nullptr;
    // The lower-left corner: rows are stored from the top, so the kept rows are the last ones.
    const int w = std::min(picture->width(), kShownSide);
    const int h = std::min(picture->height(), kShownSide);
    // A picture no larger than the shown size on either side, such as 100 by 80, is returned whole
    // without a copy.
    if (w == picture->width() && h == picture->height()) return picture;
    std::vector<std::uint8_t> cut(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const std::vector<std::uint8_t>& source = picture->pixels();
    // For a picture 300 wide and 200 high, w and h are 128 and firstRow is 72: rows 72 to 199 are
    // kept, the first 128 pixels of each, at 4 bytes per pixel.
    const int firstRow = picture->height() - h;
    for (int y = 0; y < h; ++y) {
        const auto from = source.begin() + (static_cast<std::ptrdiff_t>(firstRow + y) * picture->width()) * 4;
        std::copy(from, from + static_cast<std::ptrdiff_t>(w) * 4,
                  cut.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
    }
    return std::make_shared<fl::ui::UiTexture>(w, h, std::move(cut));
}

}  // namespace game

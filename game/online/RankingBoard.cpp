// The score post, the list requests and the drawing of a ranking list.
#include "game/online/RankingBoard.h"

#include <iostream>
#include <utility>

#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetSystem.h"
#include "engine/platform/DeviceId.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/core/GameTypes.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"
#include "game/online/AvatarCache.h"
#include "game/online/ScoreServerLink.h"
#include "server/InputRules.h"

namespace game {
namespace {

using MC = ModulesController;

// `text` cut to at most `maxCodePoints` UTF-8 characters (a sequence is never split).
std::string CutForShowing(std::string_view text, std::size_t maxCodePoints) {
    // Each round takes one byte and then the continuation bytes (10xxxxxx) that follow it. With a
    // limit of 1, a two-byte letter followed by "a" gives end = 2, so the letter stays whole.
    std::size_t count = 0, end = 0;
    while (end < text.size() && count < maxCodePoints) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        ++count;
    }
    return std::string(text.substr(0, end));
}

// Every request of the boards is waited for alike: in steps of requestTime while it is not done and
// less than maxTime went by, then until it completes (the request's own limit ends it).
float RequestStep() {
    // A zero or negative step is replaced because the wait loops add it to their elapsed time and
    // would otherwise never reach their limit.
    return MC::requestTime > 0 ? MC::requestTime : 0.1f;
}

fl::HttpClient* Client() {
    return fl::World::HasCurrent() ? fl::NetClient(fl::World::Current()) : nullptr;
}

fl::RequestOptions BoardOptions() {
    fl::RequestOptions options;
    options.maxTime = MC::maxTime > 0 ? MC::maxTime : 10.0;  // a request that never completes ends here
    options.maxBytes = 256 * 1024;                           // thirty lines need far less
    return options;
}

void SetRowText(fl::GameObject& row, std::string_view child, std::string text) {
    fl::GameObject* object = row.FindChild(child);
    auto* label = object ? object->GetComponentInChildren<fl::ui::Text>(true) : nullptr;
    // A row template without this child or label is accepted; that column is just not filled.
    if (!label) return;
    label->supportRichText = false;  // what a player typed shows as typed, markup and all
    label->text = std::move(text);
}

// Runs across many frames, during which the list may be redrawn. `drawn` is the number of the
// drawing that started it, and `avatar` is resolved only after the wait, since the row may be gone
// by then. The board itself is read through a plain pointer and must outlive the routine.
fl::Routine LoadAvatar(RankingBoard* board, std::uint64_t drawn, std::size_t index, std::string url,
                       fl::Ref<fl::GameObject> avatar) {
    if (AvatarCache::Request(url) == AvatarCache::State::Refused) co_return;
    std::shared_ptr<const fl::ui::UiTexture> picture;
    AvatarCache::State state;
    // Each poll also collects decoded pictures and starts queued downloads, so the waiting rows
    // drive the cache.
    while ((state = AvatarCache::Poll(url, &picture)) == AvatarCache::State::Loading)
        co_await fl::WaitForSeconds{0.1f};
    if (state != AvatarCache::State::Ready || !picture) co_return;
    fl::GameObject* target = avatar.Get();
    // A newer drawing has its own rows and a new listAvatar, where this index would belong to a
    // different player.
    if (!target || board->drawn != drawn) co_return;
    if (index < board->listAvatar.size()) board->listAvatar[index] = picture;
    fl::GameObject* shown = target->FindChild("Picture");
    auto* raw = shown ? shown->GetComponent<fl::ui::RawImage>() : nullptr;
    if (!raw) co_return;
    raw->texture = picture;
    raw->uvRect = {0, 0, 1, 1};  // the picture is the corner already
    // Draw hid this object; it is shown only now that it has a texture, so a failed fetch leaves
    // the placeholder in view.
    shown->SetActive(true);
}

}  // namespace

// Reads lines of the form name;avatar;value. Missing fields keep their defaults: "Ann" alone gives
// the name Ann, the null marker as avatar and an empty value. Text after a third semicolon is
// ignored, so "Ann;x;120;9" has the value 120.
std::vector<RankingLine> ParseRanking(std::string_view answer, std::size_t maxLines) {
    std::vector<RankingLine> lines;
    if (answer == "null") return lines;
    // Counts blank lines as well, though they yield no entry: "a", an empty line and "b" get ranks
    // 1 and 3.
    int position = 0;
    while (!answer.empty() && lines.size() < maxLines) {
        const std::size_t end = answer.find('\n');
        std::string_view line = answer.substr(0, end);
        // Without a final line break the rest of the answer is the last line, and emptying the
        // view ends the loop.
        answer = end == std::string_view::npos ? std::string_view{} : answer.substr(end + 1);
        ++position;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        std::string_view fields[3] = {{}, fl::server::kNull, {}};
        for (std::string_view& field : fields) {
            const std::size_t semicolon = line.find(';');
            field = line.substr(0, semicolon);
            line = semicolon == std::string_view::npos ? std::string_view{} : line.substr(semicolon + 1);
            if (semicolon == std::string_view::npos) break;
        }
        RankingLine out;
        out.rank = position;
        out.name = CutForShowing(fields[0], kMaxFieldCodePoints);
        // An address that is too long is replaced as a whole, since a shortened one would name
        // something else.
        out.avatar =
            fields[1].size() <= kMaxAvatarAddress ? std::string(fields[1]) : std::string(fl::server::kNull);
        out.value = CutForShowing(fields[2], kMaxFieldCodePoints);
        lines.push_back(std::move(out));
    }
    return lines;
}

// Already passes through ScoreServerLink::Form, unlike the two list forms below, which
// FetchRanking wraps when it sends them. The win, lose and fail counts are those since the last
// accepted post.
fl::FormFields ScorePostForm(const std::string& idUser, const std::string& country) {
    const std::string& avatar = MC::fbLinkAvatar.empty() ? std::string(fl::server::kNull) : MC::fbLinkAvatar;
    return ScoreServerLink::Form({{"table", std::string(kRankingTable)},
                                  {"idUser", idUser},
                                  {"name", fl::server::CleanName(MC::fbName)},
                                  {"avatar", avatar},
                                  {"score", std::to_string(RoundHalfEven(MC::totalScore))},
                                  {"country", country.empty() ? std::string(fl::server::kNull) : country},
                                  {"win", std::to_string(MC::winNow)},
                                  {"lose", std::to_string(MC::loseNow)},
                                  {"fail", std::to_string(MC::failNow)}});
}

fl::FormFields CountryListForm(const std::string& country) {
    return {{"table", std::string(kRankingTable)},
            {"limit", std::to_string(kRankingLimit)},
            {"country", country.empty() ? std::string(fl::server::kNull) : country}};
}

fl::FormFields RankingListForm() {
    return {{"table", std::string(kRankingTable)}, {"limit", std::to_string(kRankingLimit)}};
}

// `statusPost` is written when the routine ends, so it must stay valid until then; the caller sees
// no change before that.
fl::Routine PostScore(bool* statusPost, std::string country) {
    const std::string idUser = fl::DeviceId::Get();
    // Without a device identifier there is nothing to post under, and this counts as done rather
    // than as a failure.
    if (idUser == fl::server::kNull) {
        *statusPost = true;
        co_return;
    }
    ScoreServerLink::Connect();
    co_await fl::WaitUntil{[] { return ScoreServerLink::Ready(); }};
    fl::HttpClient* client = Client();
    if (!client || ScoreServerLink::BaseAddress().empty()) {
        *statusPost = false;
        co_return;
    }
    // The form is built after the wait for the server, so it holds the score and counts of the
    // moment of sending.
    const std::shared_ptr<const fl::WebRequest> request =
        client->Post(MC::linkPost, ScorePostForm(idUser, country), {}, BoardOptions());
    const fl::WebRequest* pending = request.get();
    // With a limit of 10 and steps of 0.1 this looks about a hundred times. It adds up the nominal
    // steps, not measured time, and leaving it does not cancel the request.
    for (float elapsed = 0; !pending->isDone() && elapsed < MC::maxTime; elapsed += RequestStep())
        co_await fl::WaitForSeconds{RequestStep()};
    co_await fl::WaitUntil{[pending] { return pending->isDone(); }};
    // Both are needed: a request can succeed and still carry an answer other than "Done", which
    // means the score was not accepted.
    if (request->ok() && request->text() == "Done") {
        *statusPost = true;
        // Cleared only after acceptance, so a failed post leaves the counts to be sent with the
        // next one.
        MC::winNow = MC::loseNow = MC::failNow = 0;
    } else {
        if (!request->ok()) std::cerr << "ferrolane: the score post failed: " << request->errorText() << '\n';
        *statusPost = false;
    }
}

// `url` is read only after the server is ready, so its string must outlive the routine. `apply` is
// called once on each path that runs to the end, with an empty text for any failure, which Draw
// treats as no lines.
fl::Routine FetchRanking(const std::string* url, fl::FormFields form,
                         std::function<void(const std::string&)> apply) {
    ScoreServerLink::Connect();
    co_await fl::WaitUntil{[] { return ScoreServerLink::Ready(); }};
    fl::HttpClient* client = Client();
    if (!client || ScoreServerLink::BaseAddress().empty()) {
        apply("");
        co_return;
    }
    const std::shared_ptr<const fl::WebRequest> request =
        client->Post(*url, ScoreServerLink::Form(std::move(form)), {}, BoardOptions());
    const fl::WebRequest* pending = request.get();
    for (float elapsed = 0; !pending->isDone() && elapsed < MC::maxTime; elapsed += RequestStep())
        co_await fl::WaitForSeconds{RequestStep()};
    co_await fl::WaitUntil{[pending] { return pending->isDone(); }};
    apply(request->ok() ? request->text() : std::string());
}

void RankingBoard::ShowLoading(bool shown) const {
    if (fl::GameObject* panel = panelLoading.Get()) panel->SetActive(shown);
}

// Returns true only when a new list was put up. An answer without lines, or a missing template or
// world, leaves the previous list standing, because nothing is destroyed before those checks.
bool RankingBoard::Draw(std::string_view answer, bool loadingWhenEmpty, fl::Component& owner,
                        bool fetchAvatars) {
    const std::vector<RankingLine> lines = ParseRanking(answer, maxRows);
    // Covers an empty text, "null" and an answer made of blank lines only.
    if (lines.empty()) {
        if (loadingWhenEmpty) ShowLoading(true);
        return false;
    }
    fl::GameObject* templ = listTemp.Get();
    if (!templ || !fl::World::HasCurrent()) return false;
    fl::World& world = fl::World::Current();
    // Raised before any avatar routine starts: routines of the previous list then find a different
    // number and stop, while the new ones are given this one.
    ++drawn;
    listAvatar.clear();
    if (fl::GameObject* old = panelTop.Get()) world.Destroy(old);
    fl::GameObject* list = world.Instantiate(*templ, parentList.Get());
    list->transform().SetLocalPosition(pointList);
    list->transform().SetLocalRotation(fl::Quat(1, 0, 0, 0));
    list->SetActive(true);
    fl::GameObject* content = list->FindChild("Content");
    fl::GameObject* item = content ? content->FindChild("Item") : nullptr;
    if (item) {
        bool first = true;
        for (const RankingLine& line : lines) {
            // The copy's own "Item" becomes the first row and is the source of the others, so
            // everything that differs between rows is set again on each.
            fl::GameObject* row = first ? item : world.Instantiate(*item, content);
            first = false;
            row->SetActive(true);
            const int position = line.rank - 1;
            // Shades every second rank: 2, 4, 6 and so on.
            if (position % 2 == 1)
                if (auto* background = row->GetComponent<fl::ui::Image>()) background->color = kColorListLine;
            SetRowText(*row, "Index", std::to_string(line.rank));
            SetRowText(*row, "Name", line.name);
            SetRowText(*row, "Score", line.value);
            // Adds an empty slot for each row, with or without an avatar, so that a slot's index
            // matches its row; LoadAvatar fills it later.
            listAvatar.emplace_back();
            fl::GameObject* avatar = row->FindChild("Avatar");
            if (fl::GameObject* picture = avatar ? avatar->FindChild("Picture") : nullptr)
                picture->SetActive(false);
            // An address that may not be fetched starts no routine, and its row keeps the
            // placeholder.
            if (fetchAvatars && avatar && AvatarCache::Acceptable(line.avatar))
                owner.StartRoutine(LoadAvatar(this, drawn, listAvatar.size() - 1, line.avatar, avatar));
        }
    }
    // Remembered so that the next drawing can destroy it; a template without "Content" or "Item"
    // still counts as drawn, with no rows.
    panelTop = list;
    ShowLoading(false);
    return true;
}

}  // namespace game

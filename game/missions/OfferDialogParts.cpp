// Shared parts of the offer dialogs.
#include "game/missions/OfferDialogParts.h"

#include <iostream>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetSystem.h"
#include "game/core/ModulesController.h"
#include "game/language/AllLanguagesManager.h"
#include "game/online/ScoreServerLink.h"
#include "game/persistence/SaveLoadDataController.h"

namespace game {

using MC = ModulesController;

void SetOfferCaption(const fl::Ref<fl::ui::Text>& text, std::string_view key, bool runningText) {
    fl::ui::Text* t = text.Get();
    if (!t) return;
    t->text = AllLanguagesManager::Get(key);
    const auto& fonts = runningText ? AllLanguagesManager::listFontLangB : AllLanguagesManager::listFontLangA;
    const int index = MC::indexLanguage;
    // A language index outside the font list, or an empty slot in it, leaves the text with the
    // font it already has; only the caption changes.
    if (index >= 0 && index < static_cast<int>(fonts.size()) && fonts[static_cast<std::size_t>(index)])
        t->font = fonts[static_cast<std::size_t>(index)];
}

void ShowOfferText(const fl::Ref<fl::ui::Text>& text, bool shown) {
    if (auto* t = text.Get()) t->gameObject().SetActive(shown);
}

void ShowOfferButton(const fl::Ref<fl::ui::Image>& image, const fl::Ref<fl::ui::Text>& text, bool cancel,
                     const fl::Color& colorApply, const fl::Color& colorCancel) {
    SetOfferCaption(text, cancel ? "menuCancel" : "menuApply", false);
    if (fl::ui::Image* i = image.Get()) i->color = cancel ? colorCancel : colorApply;
}

void CloseOfferDialog(const fl::Ref<fl::GameObject>& messageBox) {
    fl::GameObject* box = messageBox.Get();
    if (!box) return;
    // A trigger set on a missing or disabled animator would not close anything, so the box is then
    // hidden directly.
    if (auto* animator = box->GetComponent<fl::Animator>(); animator && animator->enabled())
        animator->SetTrigger("TriClose");
    else
        box->SetActive(false);
}

// Works byte by byte and keeps the length, so field separators found in the table stay where they
// are. A two-byte character whose bytes are both absent from the table becomes two dashes.
std::string StorableRecord(const std::string& body) {
    std::string stored = body;
    for (char& c : stored) {
        bool held = false;
        for (const auto& unit : SaveLoadDataController::banKyTu) held = held || unit[0] == c;
        if (!held) c = '-';
    }
    return stored;
}

std::string_view NoOfferKey(std::string_view none) {
    return ScoreServerLink::Offline() ? std::string_view("menuNeedServer") : none;
}

// `url` is read only after the wait for the server, so the string it points to must outlive the
// routine and may still change until then. `table` and `apply` are taken by value because the
// routine goes on after its caller has returned. Each path that runs to its end calls `apply`
// exactly once.
fl::Routine FetchOffer(const std::string* url, std::string table, float maxTime,
                       std::function<void(const std::string&)> apply) {
    // The game's own server may still be starting on its thread: wait for it frame by frame.
    ScoreServerLink::Connect();
    co_await fl::WaitUntil{[] { return ScoreServerLink::Ready(); }};
    // Looked up after the wait, not before it, so the client belongs to the world that is current
    // when the request is sent.
    fl::HttpClient* client = fl::World::HasCurrent() ? fl::NetClient(fl::World::Current()) : nullptr;
    if (!client || ScoreServerLink::BaseAddress().empty()) {
        apply("");
        co_return;
    }
    fl::RequestOptions options;
    // Zero or a negative limit falls back to 10 seconds; 2.5 is used as it is.
    options.maxTime = maxTime > 0 ? maxTime : 10.0;  // a request that never completes ends here
    std::shared_ptr<const fl::WebRequest> request =
        client->Post(*url, ScoreServerLink::Form({{"table", std::move(table)}}), {}, options);
    // The predicate holds a plain pointer: `request` keeps the answer alive for the whole routine
    // (a shared_ptr copied into a lambda inside a co_await expression is released twice by g++ 12).
    const fl::WebRequest* pending = request.get();
    co_await fl::WaitUntil{[pending] { return pending->isDone(); }};
    if (!request->ok()) std::cerr << "ferrolane: " << request->errorText() << '\n';
    // The error text goes to the log only; the dialog sees an empty string, the same as without a
    // server.
    apply(request->ok() ? request->text() : std::string());
}

}  // namespace game

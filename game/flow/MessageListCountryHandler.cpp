// The country list: rows built on each opening in the current language, and the choice stored.
#include "game/flow/MessageListCountryHandler.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/flow/DeactiveMessageBox.h"
#include "game/flow/MessageSettingHandler.h"
#include "game/input/KeyBindings.h"
#include "game/language/AllLanguagesManager.h"
#include "game/language/CountryList.h"
#include "game/persistence/ModulesControllerSave.h"

namespace game {

using MC = ModulesController;
using ALM = AllLanguagesManager;

namespace {

// Fills both the template row and its copies. A child or component that is missing is skipped, so
// a row without an avatar still gets its name and code.
void FillRow(fl::GameObject& row, const std::string& name, const fl::AssetRef<fl::ui::Sprite>& flag,
             const std::string& code, fl::GameObject& list) {
    if (fl::GameObject* avatar = row.FindChild("Avatar")) {
        // Set both ways on purpose: the copies are cloned from "Item" after it became the "no
        // country" row with its avatar hidden, so a country with a flag has to show it again.
        avatar->SetActive(static_cast<bool>(flag));
        if (auto* image = avatar->GetComponent<fl::ui::Image>(); image && flag) image->sprite = flag;
    }
    if (fl::GameObject* label = row.FindChild("Name"))
        if (auto* text = label->GetComponent<fl::ui::Text>())
            SetCaption(fl::Ref<fl::ui::Text>(text), name, false);
    if (auto* button = row.GetComponent<ButtonCountry>()) {
        button->codeCountry = code;
        button->listCountryBox = &list;
    }
}

}  // namespace

// Rebuilds the rows on each opening, so names and their order follow the current language. Without
// the list or its "Item" only the title is set.
void MessageListCountryHandler::StartShowMessage() {
    shownFrame_ = fl::Time::frameCount();
    SetCaption(textTitle, ALM::Get("menuYourCountry"), false);
    fl::GameObject* list = contentList.Get();
    fl::GameObject* item = list ? list->FindChild("Item") : nullptr;
    if (!item) return;
    // The rows of the last opening are gathered first, because destroying them inside the loop
    // could change the children being walked. "Item" is spared, as the new rows are cloned from
    // it.
    std::vector<fl::GameObject*> others;
    for (const auto& child : list->children())
        if (child.get() != item) others.push_back(child.get());
    for (fl::GameObject* other : others) fl::World::Current().Destroy(other);
    FillRow(*item, ALM::Get("menuCountryNone"), {}, "", gameObject());
    for (const CountryList::Country* country : CountryList::ByName(MC::indexLanguage)) {
        fl::GameObject* row = fl::World::Current().Instantiate(*item, list);
        if (!row) continue;
        // LateUpdate finds the chosen row by this name, so it must stay equal to the code stored
        // in codeCountry.
        row->SetName(country->code);
        FillRow(*row, country->names[size_t(MC::indexLanguage)], CountryList::Flag(country->code),
                country->code, gameObject());
    }
    // The list opens at its top ("no country", then the first names), or at the chosen country.
    if (fl::ui::ScrollRect* scroll = scrollList.Get()) {
        // Ends any scrolling left from an earlier opening, which could carry the list away from
        // the top set next.
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(1.0f);
    }
    // -1 means no scroll is pending, so with no country chosen the list stays at the top.
    scrollFrame_ = MC::codeCountry.empty() ? -1 : fl::Time::frameCount();
}

void MessageListCountryHandler::LateUpdate() {
    // The layout runs at the start of each frame: by the frame after the opening it has placed the rows.
    if (scrollFrame_ < 0 || fl::Time::frameCount() <= scrollFrame_) return;
    // Cleared before the checks below, so the scroll is tried once per opening and the player's
    // own scrolling is not overridden later.
    scrollFrame_ = -1;
    fl::ui::ScrollRect* scroll = scrollList.Get();
    fl::GameObject* list = contentList.Get();
    fl::GameObject* row = list ? list->FindChild(MC::codeCountry) : nullptr;
    if (!scroll || !row) return;
    const auto* content = list->GetComponent<fl::ui::RectTransform>();
    const auto* view = scroll->viewport ? scroll->viewport.Get()
                                        : scroll->gameObject().GetComponent<fl::ui::RectTransform>();
    const auto* place = row->GetComponent<fl::ui::RectTransform>();
    if (!content || !view || !place || !place->laidOut()) return;
    const fl::ui::UiRect c = content->ScreenRect(), v = view->ScreenRect();
    const float room = c.size.y - v.size.y;
    // The whole list fits in the view; this also keeps the division below from dividing by zero.
    if (room <= 0) return;
    // The chosen row in the middle of the view, as far as the list's ends allow.
    const float fromTop = c.max().y - place->ScreenRect().center().y;
    // Position 1 is the top and 0 the bottom. With content 2000 high and a view of 500, room is
    // 1500: a row centred 900 from the top gives 650 and position about 0.57, while one at 100
    // gives -150, clamped to 0, so position 1.
    const float scrolled = std::clamp(fromTop - v.size.y / 2, 0.0f, room);
    scroll->SetVerticalNormalizedPosition(1.0f - scrolled / room);
}

// The new code is set before the save and before ShowCountry, which repaints the settings row. An
// unknown code returns early and leaves the list open.
void MessageListCountryHandler::ChangeCountry(const std::string& code) {
    if (!code.empty() && !CountryList::Find(code)) return;
    MC::codeCountry = code;
    ModulesControllerSave::SaveCodeCountry();
    if (auto* settings = fl::ComponentOf<MessageSettingHandler>(settingBox)) settings->ShowCountry();
    CloseListCountry();
}

void MessageListCountryHandler::CloseListCountry() {
    DeactiveMessageBox::CloseDialog(gameObject());
    MC::PlayAudioClipFree(MC::audioButton, false);
}

void MessageListCountryHandler::Update() {
    if (CommandDown(InputCommand::Back) && fl::Time::frameCount() != shownFrame_) CloseListCountry();
}

void ButtonCountry::ClickButton() {
    if (auto* handler = fl::ComponentOf<MessageListCountryHandler>(listCountryBox))
        handler->ChangeCountry(codeCountry);
}

}  // namespace game

// The registry's side of missions and challenges: the active records' counters and the two in-run
// progress panels.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ModulesController.h"
#include "game/core/OfferRecords.h"
#include "game/core/UiTexts.h"

namespace game {

using MC = ModulesController;

namespace {

// Keeps the counters of the active mission and challenge, and draws them into two panels.
// ResetMissions and ResetChallenge parse the stored record strings into shared static fields;
// UpdateValueMissions and UpdateValueChallenge read those fields and write labels, an icon and a
// row of letters. The resets don't redraw, so a panel shows new values only after its update
// method runs.
const fl::Color kLetterCollected{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const fl::Color kLetterWanted{0.0f, 40.0f / 255.0f, 70.0f / 255.0f, 1.0f};

}  // namespace

// The first one-character entry equal to the letter decides the answer: if its model is null the
// result is false, even when a later duplicate has one.
bool MC::HasChallengeLetter(char letter) {
    for (const auto& entry : listChallenge)
        if (entry.value.size() == 1 && entry.value[0] == letter) return entry.model.get() != nullptr;
    return false;
}

void MC::ResetMissions() {
    // An empty string leaves the previous counters standing, whereas an unreadable record sets
    // them all to zero. While listMissions is empty, 1 << 30 stands in for its size.
    if (dataMissionsUse.empty()) return;
    // Only records that passed the strict reading are ever stored; one that no longer reads (token
    // kinds taken out of the game) counts nothing rather than something wrong.
    const auto record = ParseMissionRecord(dataMissionsUse, listMissions.empty() ? 1 << 30 : listMissions.size());
    indexItemMissions = record ? record->token : 0;
    totalItemMissions = record ? record->count : 0;
    indexBonusMissions = record ? record->bonus : 0;
    totalBonusMissions = record ? record->amount : 0;
    runItemMissions = 0;
}

void MC::ResetChallenge() {
    if (dataChallengeUse.empty()) return;
    const auto record = ParseChallengeRecord(dataChallengeUse, [](char c) {
        // With no letter list loaded there is nothing to check against, so any letter is accepted.
        return listChallenge.empty() || HasChallengeLetter(c);
    });
    // Cleared before the record is checked, so an unreadable record leaves no letters to collect,
    // while the bonus fields keep their earlier values.
    listTextRequire.clear();
    listTextColect.clear();
    if (!record) return;
    for (const char c : record->word) listTextRequire.emplace_back(1, c);
    indexBonusChallenge = record->bonus;
    // Drawn afresh on each call, so a second reset of the same record can change the amount.
    totalBonusChallenge = fl::Random::Range(record->low, record->high);
}

void MC::UpdateValueMissions() {
    fl::GameObject* panel = panelMissions.Get();
    if (!panel) return;
    if (fl::GameObject* icon = GetChildGameObject(*panel, "IconMissions"))
        if (auto* image = icon->GetComponent<fl::ui::Image>();
            image && indexItemMissions >= 0 && static_cast<std::size_t>(indexItemMissions) < listMissions.size())
            image->sprite = listMissions[indexItemMissions].icon;
    // The label is looked up inside an object that bears the same name, hence the two steps. With
    // 3 of 20 collected it reads "3/20".
    if (fl::GameObject* outer = GetChildGameObject(*panel, "TextMissions"))
        SetChildText(*outer, "TextMissions",
                     std::to_string(runItemMissions) + "/" + std::to_string(totalItemMissions));
}

void MC::UpdateValueChallenge() {
    fl::GameObject* panel = panelChallenge.Get();
    fl::GameObject* content = panel ? GetChildGameObject(*panel, "Content") : nullptr;
    if (!content) return;
    fl::GameObject* first = nullptr;
    std::vector<fl::GameObject*> copies;
    // Pointers are gathered first because destroying children inside this loop would change the
    // list being walked. The first child named "Text" is kept as the template; the others go,
    // whatever their names.
    for (const auto& child : content->children()) {
        if (child->name() == "Text" && !first)
            first = child.get();
        else
            copies.push_back(child.get());
    }
    if (!first) return;
    fl::World& world = fl::World::Current();
    for (fl::GameObject* copy : copies) world.DestroyImmediate(copy);  // the row is rebuilt now
    for (std::size_t i = 0; i < listTextRequire.size(); ++i) {
        fl::GameObject* letter = i == 0 ? first : world.Instantiate(*first, content);
        if (i > 0) letter->SetName("Letter");
        // Only the number of collected letters matters here, so the row fills from the left: with
        // four required and two collected, indices 0 and 1 are yellow and 2 and 3 dark blue.
        SetTextAndColor(letter, listTextRequire[i], i < listTextColect.size() ? kLetterCollected : kLetterWanted);
    }
}

}  // namespace game

// The free-reward cooldowns: their stored starts, the bar, the request through the advert-reward
// service and the payout.
#include "game/progression/CooldownReward.h"

#include <algorithm>

#include "engine/platform/LocalClock.h"
#include "engine/time/Time.h"
#include "game/core/AdvertReward.h"
#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/flow/DeactiveMessageBox.h"
#include "game/input/KeyBindings.h"
#include "game/language/AllLanguagesManager.h"
#include "game/persistence/ModulesControllerSave.h"

namespace game {

using MC = ModulesController;
using L = AllLanguagesManager;

const CooldownKind kCooldownKey{"GetKey", "Key", "menuGetKeys", "menuNoteKeys", [] { return &MC::totalKey; }};
const CooldownKind kCooldownSkis{"GetSkis", "Skis", "menuGetHoverboard", "menuNoteHoverboard",
                                 [] { return &MC::totalSkis; }};

void RewardKeysSkis::Pay() {
    if (MC::itemBonusViewAds == "Skis") {
        MC::AddToTotal(MC::totalSkis, 2, MC::maxHoverboard);
        ModulesControllerSave::SaveSkis();
    } else if (MC::itemBonusViewAds == "Key") {
        MC::AddToTotal(MC::totalKey, 2);
        ModulesControllerSave::SaveKey();
    }
}

std::int64_t RewardKeysSkis::Elapsed(const std::string& clock) {
    return fl::LocalClock::NowUtcSeconds() - ModulesControllerSave::LoadRewardStart(clock);
}

void CooldownTimer::ShowTexts(const CooldownKind& kind) {
    SetCaption(textTitle, L::Get(kind.titleKey), false);
    SetCaption(textInfo, L::Get(kind.noteKey), true);
    UpdateTime(kind);
}

void CooldownTimer::UpdateTime(const CooldownKind& kind) {
    std::int64_t elapsed = RewardKeysSkis::Elapsed(kind.clock);
    if (elapsed < 0) {
        // The stored start lies ahead: the clock was set back (or an older store kept local time
        // across the autumn change). The cooldown starts again from now; what the player owns stays.
        ModulesControllerSave::SaveRewardStart(kind.clock);
        elapsed = 0;
    }
    const float progress =
        secondsCooldown > 0 ? static_cast<float>(elapsed) / static_cast<float>(secondsCooldown) : 1.0f;
    allowClick = progress >= 1.0f;
    SetCaption(textStatus, L::Get(allowClick ? "menuClickView" : "menuPleaseWait"), false);
    if (fl::ui::Image* bar = runProgress.Get()) bar->fillAmount = std::min(progress, 1.0f);
}

bool CooldownTimer::ViewAds(const CooldownKind& kind) {
    MC::PlayAudioClipFree(MC::audioButton, false);
    if (!allowClick) return false;
    ModulesControllerSave::SaveRewardStart(kind.clock);
    MC::itemBonusViewAds = kind.reward;
    UpdateTime(kind);  // the bar starts again from empty at once
    return true;
}

template <const CooldownKind& Kind>
void CooldownDialog<Kind>::ShowMessageBox() {
    shownFrame_ = fl::Time::frameCount();
    timer.ShowTexts(Kind);
    CancelInvoke(&CooldownDialog::UpdateTime);
    InvokeRepeating(&CooldownDialog::UpdateTime, 1.0f, 1.0f);
}

template <const CooldownKind& Kind>
void CooldownDialog<Kind>::Update() {
    if (CommandDown(InputCommand::Back) && fl::Time::frameCount() != shownFrame_) ButtonCloseClick();
}

template <const CooldownKind& Kind>
void CooldownDialog<Kind>::ButtonViewAdsClick() {
    if (!timer.ViewAds(Kind)) return;
    // The service answers on this component; a dialog closed meanwhile still pays what was watched.
    fl::Ref<CooldownDialog> self = this;
    AdvertReward::Request([self](bool watched) {
        if (CooldownDialog* dialog = self.Get()) dialog->CallReward(watched);
    });
}

template <const CooldownKind& Kind>
void CooldownDialog<Kind>::CallReward(bool obj) {
    if (!obj) return;
    MC::itemBonusViewAds = Kind.reward;
    RewardKeysSkis::Pay();
}

template <const CooldownKind& Kind>
void CooldownDialog<Kind>::ButtonCloseClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    CancelInvoke(&CooldownDialog::UpdateTime);
    fl::GameObject* box = timer.messageBox.Get();
    DeactiveMessageBox::CloseDialog(box ? *box : gameObject());
}

template class CooldownDialog<kCooldownKey>;
template class CooldownDialog<kCooldownSkis>;

}  // namespace game

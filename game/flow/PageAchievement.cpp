// Results page: what the run brought (or the best score from the menu), the character on show,
// the boards, and the buttons back to a new run, home or the shop.
#include "game/flow/PageAchievement.h"

#include <string>
#include <utility>

#include "engine/ui/Image.h"
#include "game/core/AdvertReward.h"
#include "game/core/GameTypes.h"
#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/flow/EffectUpScoreManager.h"
#include "game/flow/HeroDisplay.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/core/UiTexts.h"
#include "game/input/KeyBindings.h"
#include "game/language/AllLanguagesManager.h"
#include "game/online/ScoreServerLink.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/runner/HeroControllerScript.h"
#include "server/InputRules.h"

namespace game {

using MC = ModulesController;

void PageAchievement::Awake() {
    if (fl::ui::Button* b = buttonPlay.Get()) b->AddListener([this] { ButtonPlayClick(); });
    if (fl::ui::Button* b = buttonHome.Get()) b->AddListener([this] { ButtonGoHomeClick(); });
    if (fl::ui::Button* b = buttonShop.Get()) b->AddListener([this] { ButtonShopClick(); });
    if (fl::ui::Button* b = doubleCoin.Get()) b->AddListener([this] { DoubleCoins(); });
    if (fl::ui::Button* b = buttonTopFacebook.Get()) b->AddListener([this] { ButtonTopFacebookClick(); });
    if (fl::ui::Button* b = buttonTopCountry.Get()) b->AddListener([this] { ButtonTopCountryClick(); });
    if (fl::ui::Button* b = buttonTopWorld.Get()) b->AddListener([this] { ButtonTopWorldClick(); });
    if (fl::ui::Button* b = buttonTopMultiplayer.Get()) b->AddListener([this] { ButtonTopMultiplayerClick(); });
    if (fl::ui::Button* b = buttonLoginFacebook.Get()) b->AddListener([this] { ButtonLoginFacebook(); });
    // The name field lives in the page's screen file, which cannot name this camera object.
    if (fl::ui::InputField* field = inputNamePlay.Get()) {
        fl::ui::UiCall call;
        call.target = &gameObject();
        call.method = "ChangeNamePlay";
        call.component = "PageAchievement";
        call.argument = fl::ui::UiCallArgument::Dynamic;
        field->onEndEdit.push_back(std::move(call));
    }
    MarkTab(buttonTopCountry);  // the country list is the one on top at first
}

void PageAchievement::ChangeAllLanguage() {
    SetCaption(textPlay, AllLanguagesManager::Get("menuPlay"), false);
    SetCaption(textScore, AllLanguagesManager::Get("topScore"), false);
    SetCaption(textShop, AllLanguagesManager::Get("menuShop"), false);
    SetCaption(textDoubleCoin, AllLanguagesManager::Get("topDoubleCoin"), false);
    SetCaption(textNoName, AllLanguagesManager::Get("topNoName"), false);
    SetCaption(textTopFriend, AllLanguagesManager::Get("topTopFriend"), false);
    SetCaption(textTopCountry, AllLanguagesManager::Get("topTopCountry"), false);
    SetCaption(textTopWorld, AllLanguagesManager::Get("topTopWorld"), false);
    SetCaption(textTopMultiplayer, AllLanguagesManager::Get("topTopMultiplayer"), false);
    SetCaption(textLoginFB, AllLanguagesManager::Get("topLoginFacebook"), false);
    for (const TextRef* loading : {&textLoadingA, &textLoadingB, &textLoadingC, &textLoadingD})
        SetCaption(*loading, AllLanguagesManager::Get("topLoading"), false);
    for (const TextRef* value : {&textKey, &textCoin, &textHighScore, &textHighCoin, &fbScore})
        SetCaption(*value, "", false);
}

void PageAchievement::CallStart() {
    ChangeAllLanguage();
    // The menu's and the run's overlays do not stay over the page.
    if (auto* main = PageMainGameController::Main()) {
        SetActive(main->containUIMenu, false);
        SetActive(main->containUIPlay, false);
    }
    const bool afterRun = MC::showScorePlay;
    CancelInvoke(&PageAchievement::BlinkDoubleCoin);
    if (fl::ui::Button* button = doubleCoin.Get()) button->gameObject().SetActive(AdvertReward::CanPay());
    if (afterRun) {
        SetDoubleCoinLook(true, true);
        BlinkDoubleCoin();
    } else {
        SetDoubleCoinLook(true, false);
    }
    const float score = afterRun ? MC::scorePlayer : MC::totalScore;
    const int coins = afterRun ? MC::coinPlayer : MC::totalCoin;
    SetText(textKey, std::to_string(MC::totalKey));
    SetText(textCoin, std::to_string(MC::totalCoin));
    SetText(textHighCoin, std::to_string(coins));
    if (fl::ui::Text* text = textHighScore.Get()) {
        if (auto* effect = text->gameObject().GetComponent<EffectUpScoreManager>())
            effect->StartEffect(score);
        else
            text->text = std::to_string(RoundHalfEven(score));
    }
    SetText(fbScore, std::to_string(RoundHalfEven(MC::totalScore)));
    if (fl::ui::InputField* field = inputNamePlay.Get(); field && !field->focused())
        field->text = fl::server::CleanName(MC::fbName);
    ShowCharacter();
    MC::showScorePlay = false;
    StartBoards();
}

void PageAchievement::StartBoards() {
    // A list drawn before stays up until a new answer replaces it; one never drawn shows loading.
    for (RankingBoard* board : {&boardCountry, &boardWorld, &boardMultiplayer}) board->ShowLoading(!board->panelTop);
    SetActive(panelLoadingA, false);
    // No friend list and no social log-in on this platform.
    if (fl::ui::Button* b = buttonTopFacebook.Get()) b->gameObject().SetActive(false);
    if (fl::ui::Button* b = buttonLoginFacebook.Get()) b->gameObject().SetActive(false);
    SetActive(parentListFriend, false);
    loadingStep_ = 0;
    CancelInvoke(&PageAchievement::AnimateLoading);
    InvokeRepeating(&PageAchievement::AnimateLoading, 0.4f, 0.4f);
    CancelInvoke(&PageAchievement::PostScoreWorld);
    if (gameObject().activeInHierarchy()) PostScore();
    PostScoreWorld();
}

void PageAchievement::PostScore() {
    // Each opening posts the best score again and waits for this post's answer, so the lists
    // fetched after it show the score just made.
    statusPost = false;
    StartRoutine(game::PostScore(&statusPost, MC::CodeCountrySent()));
}

void PageAchievement::PostScoreWorld() {
    if (!statusPost) {
        Invoke(&PageAchievement::PostScoreWorld, 1.0f);
        return;
    }
    if (!gameObject().activeInHierarchy()) return;
    GetScoreCountry();
    GetDataMultiplayer();
    GetScore();
}

void PageAchievement::GetScoreCountry() {
    fl::Ref<PageAchievement> self = this;
    StartRoutine(FetchRanking(&MC::linkGetCountry, CountryListForm(MC::CodeCountrySent()),
                              [self](const std::string& answer) {
                                  if (PageAchievement* page = self.Get())
                                      page->boardCountry.Draw(answer, true, *page, page->PageVisible());
                              }));
}

void PageAchievement::GetScore() {
    fl::Ref<PageAchievement> self = this;
    StartRoutine(FetchRanking(&MC::linkGet, RankingListForm(), [self](const std::string& answer) {
        if (PageAchievement* page = self.Get()) page->boardWorld.Draw(answer, true, *page, page->PageVisible());
    }));
}

void PageAchievement::GetDataMultiplayer() {
    fl::Ref<PageAchievement> self = this;
    StartRoutine(FetchRanking(&MC::linkGetDataMultiplayer, RankingListForm(), [self](const std::string& answer) {
        if (PageAchievement* page = self.Get())
            page->boardMultiplayer.Draw(answer, false, *page, page->PageVisible());
    }));
}

bool PageAchievement::PageVisible() const {
    const fl::GameObject* root = MC::containAchievement.Get();
    return root && root->activeInHierarchy();
}

void PageAchievement::AnimateLoading() {
    loadingStep_ = (loadingStep_ + 1) % 4;
    // With no score server to ask, the boards say so in place of loading for ever.
    const std::string text = ScoreServerLink::Offline()
                                 ? AllLanguagesManager::Get("menuNeedServer")
                                 : AllLanguagesManager::Get("topLoading") +
                                       std::string(static_cast<std::size_t>(loadingStep_), '.');
    for (const TextRef* loading : {&textLoadingB, &textLoadingC, &textLoadingD})
        if (fl::ui::Text* t = loading->Get(); t && t->gameObject().activeInHierarchy()) t->text = text;
}

void PageAchievement::ShowList(const fl::Ref<fl::GameObject>& list, bool shown) {
    SetActive(list, shown);
}

void PageAchievement::MarkTab(const fl::Ref<fl::ui::Button>& chosen) {
    // The tab of the list on top is lit, the others dimmed.
    for (const auto* tab : {&buttonTopFacebook, &buttonTopCountry, &buttonTopWorld, &buttonTopMultiplayer})
        if (fl::ui::Button* b = tab->Get())
            if (auto* image = b->gameObject().GetComponent<fl::ui::Image>())
                image->color = tab == &chosen ? fl::Color{1, 1, 1, 1} : fl::Color{0.62f, 0.62f, 0.62f, 1};
}

// The tabs: each shows its list and hides the others it covers; the world list is left as it is by
// the other tabs (it lies beneath them).
void PageAchievement::ButtonTopFacebookClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    MarkTab(buttonTopFacebook);
    ShowList(parentListFriend, true);
    ShowList(boardCountry.parentList, false);
    ShowList(boardMultiplayer.parentList, false);
}

void PageAchievement::ButtonTopCountryClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    MarkTab(buttonTopCountry);
    ShowList(parentListFriend, false);
    ShowList(boardCountry.parentList, true);
    ShowList(boardMultiplayer.parentList, false);
}

void PageAchievement::ButtonTopWorldClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    MarkTab(buttonTopWorld);
    ShowList(parentListFriend, false);
    ShowList(boardCountry.parentList, false);
    ShowList(boardWorld.parentList, true);
}

void PageAchievement::ButtonTopMultiplayerClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    MarkTab(buttonTopMultiplayer);
    ShowList(parentListFriend, false);
    ShowList(boardCountry.parentList, false);
    ShowList(boardMultiplayer.parentList, true);
}

void PageAchievement::ButtonLoginFacebook() {
    MC::PlayAudioClipFree(MC::audioButton, false);
}

void PageAchievement::ChangeNamePlay(const std::string& typed) {
    const std::string before = MC::fbName;
    const bool taken = ModulesControllerSave::SetNamePlay(typed);
    if (fl::ui::InputField* field = inputNamePlay.Get()) field->text = fl::server::CleanName(MC::fbName);
    if (!taken || MC::fbName == before || !gameObject().activeInHierarchy()) return;
    CancelInvoke(&PageAchievement::PostScoreWorld);
    PostScore();
    PostScoreWorld();
}

void PageAchievement::OnDisable() {
    // The page's pending checks and its loading dots stop with it (its routines stop by themselves).
    CancelInvoke(&PageAchievement::PostScoreWorld);
    CancelInvoke(&PageAchievement::AnimateLoading);
}

void PageAchievement::SetDoubleCoinLook(bool colourA, bool usable) {
    if (fl::ui::Button* button = doubleCoin.Get()) {
        button->interactable = usable;
        if (auto* image = button->gameObject().GetComponent<fl::ui::Image>())
            image->color = colourA ? colorBlinkCoinA : colorBlinkCoinB;
    }
    if (fl::ui::Text* caption = textDoubleCoin.Get()) caption->color = colourA ? colorBlinkTextA : colorBlinkTextB;
}

void PageAchievement::BlinkDoubleCoin() {
    fl::ui::Button* button = doubleCoin.Get();
    auto* image = button ? button->gameObject().GetComponent<fl::ui::Image>() : nullptr;
    SetDoubleCoinLook(image && image->color != colorBlinkCoinA, true);
    Invoke(&PageAchievement::BlinkDoubleCoin, 0.5f);
}

void PageAchievement::DoubleCoins() {
    fl::ui::Button* button = doubleCoin.Get();
    if (!button || !button->interactable || !AdvertReward::CanPay()) return;
    MC::PlayAudioClipFree(MC::audioButton, false);
    MC::itemBonusViewAds = "DoubleCoins";
    // One request per offer: a second press while the advert runs asks for nothing more.
    CancelInvoke(&PageAchievement::BlinkDoubleCoin);
    SetDoubleCoinLook(true, false);
    fl::Ref<PageAchievement> self = this;
    AdvertReward::Request([self](bool watched) {
        if (PageAchievement* page = self.Get()) page->CallReward(watched);
    });
}

void PageAchievement::CallReward(bool obj) {
    if (!obj || !gameObject().activeInHierarchy() || MC::itemBonusViewAds != "DoubleCoins") return;
    MC::itemBonusViewAds.clear();
    MC::AddToTotal(MC::totalCoin, MC::coinPlayer);  // the run's coins count a second time
    // Stored at once, like every other change of a total: quitting now must not lose them.
    ModulesControllerSave::SaveCoin();
    SetText(textCoin, std::to_string(MC::totalCoin));
    if (fl::ui::Text* text = textHighCoin.Get()) {
        if (auto* effect = text->gameObject().GetComponent<EffectUpScoreManager>())
            effect->StartEffect(2.0f * static_cast<float>(MC::coinPlayer));
        else
            text->text = std::to_string(2 * MC::coinPlayer);
    }
    CancelInvoke(&PageAchievement::BlinkDoubleCoin);
    SetDoubleCoinLook(true, false);
}

void PageAchievement::ShowCharacter() {
    // In the camera's view, facing it: stunned after a run, idling otherwise.
    const HeroStage stage = HeroStage::InFrontOfCamera();
    const fl::Quat facing = stage.heading * fl::QuatFromEuler({0, 180, 0});
    if (MC::showScorePlay)
        ShowHeroModel(mainCharacter, MC::containAchievement.Get(), stage.Place(pointShowHero), facing,
                      &HeroControllerScript::modelIdelStun, 2, &HeroControllerScript::aniIdleMenu);
    else
        ShowHeroDisplay(mainCharacter, MC::containAchievement.Get(), stage.Place(pointShowHero), facing, 2,
                        &HeroControllerScript::aniIdleMenu);
    if (fl::GameObject* hero = mainCharacter.Get()) hero->transform().SetLocalScale(scaleShowHero);
}

void PageAchievement::Update() {
    // After this frame: the back key of this frame must not also reach the menu it leads to.
    if (CommandDown(InputCommand::Back) && !IsInvoking(&PageAchievement::ButtonGoHomeClick))
        Invoke(&PageAchievement::ButtonGoHomeClick, 0.0f);
}

void PageAchievement::LeaveForMenu() {
    ModulesControllerRun::LeavePageForMenu(MC::containAchievement.Get());
}

void PageAchievement::ButtonPlayClick() {
    MC::PlayAudioClipFree(MC::audioTapPlay, false);
    MC::autoTapPlay = true;
    LeaveForMenu();
}

void PageAchievement::ButtonGoHomeClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    LeaveForMenu();
}

void PageAchievement::ButtonShopClick() {
    fl::GameObject* shop = MC::containShopItem.Get();
    if (!shop) return;  // no shop page in this scene: the results stay
    MC::PlayAudioClipFree(MC::audioButton, false);
    SetActive(MC::containAchievement, false);
    ModulesControllerRun::OpenPage(shop);
}

}  // namespace game

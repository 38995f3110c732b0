// The hero page: browsing, buying and choosing characters and hoverboards.
#include "game/flow/PageConstructHero.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/GameTypes.h"
#include "game/core/ModulesController.h"
#include "game/core/SkisController.h"
#include "game/core/UiTexts.h"
#include "game/flow/Captions.h"
#include "game/flow/ChangeImageClick.h"
#include "game/flow/EffectUpScoreManager.h"
#include "game/flow/HeroDisplay.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/flow/RotateZModelsScript.h"
#include "game/input/KeyBindings.h"
#include "game/items/MagnetControllerScript.h"
#include "game/language/AllLanguagesManager.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/runner/HeroControllerScript.h"

namespace game {

using MC = ModulesController;

namespace {

// Exact string match on the code; an empty list owns nothing.
bool Owns(const std::vector<std::string>& owned, const std::string& code) {
    return std::find(owned.begin(), owned.end(), code) != owned.end();
}

// Looks a character code up in the catalogue and gives its position, or -1 when no entry has it.
// Entries that are empty or lack HeroControllerScript are passed over, and the first of two equal
// codes wins. Callers use a result of 0 or more as proof that the entry and its script exist, and
// dereference both without a further check.
int IndexOfHero(const std::string& code) {
    for (size_t i = 0; i < MC::listHeroUse.size(); ++i) {
        const auto& t = MC::listHeroUse[i];
        const auto* hero = t ? t->GetComponent<HeroControllerScript>() : nullptr;
        if (hero && hero->idHero == code) return static_cast<int>(i);
    }
    return -1;
}

// The same lookup for boards, with the same promise: a result of 0 or more means that the entry
// exists and carries a SkisController.
int IndexOfSkis(const std::string& code) {
    for (size_t i = 0; i < MC::listSkisUse.size(); ++i) {
        const auto& t = MC::listSkisUse[i];
        const auto* skis = t ? t->GetComponent<SkisController>() : nullptr;
        if (skis && skis->idSkis == code) return static_cast<int>(i);
    }
    return -1;
}

// A sale badge: the template's picture at full opacity, or a fully transparent one.
void ShowBadge(fl::ui::Image* image, const fl::AssetRef<fl::ui::Sprite>& icon) {
    if (!image) return;
    image->sprite = icon;
    image->color.a = icon ? 1.0f : 0.0f;
}

// Empties a tile list before it is rebuilt, and again when the page closes.
void DestroyTiles(const fl::Ref<fl::GameObject>& content) {
    fl::GameObject* list = content.Get();
    if (!list) return;
    // The loop can walk the live child list because the destruction waits for the end of the
    // frame. Until then the old tiles are still children beside any new ones, so code that walks
    // the list must expect inactive tiles.
    for (const auto& tile : list->children()) {
        tile->SetActive(false);  // gone from the layout and the screen at once; destroyed at the frame's end
        fl::World::Current().Destroy(tile.get());
    }
}

// What the state button shows for an item: its price, or its state when owned or chosen.
std::string StateLabel(float cost, bool chosen, bool owned) {
    // Chosen is tested before owned, because the item in use is normally owned as well and must
    // read as selected. An item that is neither shows its rounded price, so a cost of 2500 gives
    // "2500".
    if (chosen) return AllLanguagesManager::Get("heroSelected");
    if (owned) return AllLanguagesManager::Get("heroUnlocked");
    return std::to_string(RoundHalfEven(cost));
}

// The list's scroll view shows its content at this horizontal position (0 the left end, 1 the right).
void ScrollTo(fl::GameObject* content, float position) {
    fl::GameObject* view = content ? content->parent() : nullptr;
    if (auto* scroll = view ? view->GetComponent<fl::ui::ScrollRect>() : nullptr)
        scroll->SetHorizontalNormalizedPosition(position);
}

void SetLabel(const fl::Ref<fl::ui::Text>& label, const std::string& text) {
    SetCaption(label, text, false);
}

}  // namespace

// The camera sits on the page's own object; null when the object has none.
fl::Camera* PageConstructHero::StageCamera() const {
    return gameObject().GetComponent<fl::Camera>();
}

// Turns an offset in the page's own axes into a world position: rotated first, then moved. With
// the page unrotated at (0, 10, 0), the offset (0, -2, 5) gives (0, 8, 5). The object's scale
// plays no part.
fl::Vec3 PageConstructHero::StagePoint(const fl::Vec3& point) const {
    const fl::Transform& t = transform();
    return t.position() + t.rotation() * point;
}

// Prepares the page each time it opens: overlays off, captions, totals, the selection, then the
// character tab. The captions come before the tab because ChangeAllLanguage blanks the price
// labels that the tab fills in.
void PageConstructHero::CallStart() {
    shownFrame_ = fl::Time::frameCount();
    if (auto* main = PageMainGameController::Main()) {
        SetActive(main->containUIMenu, false);  // the page takes the menu's place
        SetActive(main->containUIPlay, false);
    }
    ChangeAllLanguage();
    // Remembers the labels' normal colours, to which they return after an error message. This
    // needs the labels to be out of their error colour here, which OnDisable sees to when the page
    // closes during a message.
    if (fl::ui::Text* t = textValueHero.Get()) colorOriginButBuyHero = t->color;
    if (fl::ui::Text* t = textValueSkis.Get()) colorOriginButBuySkis = t->color;
    SetText(textKey, std::to_string(RoundHalfEven(static_cast<float>(MC::totalKey))));
    SetText(textCoin, std::to_string(RoundHalfEven(static_cast<float>(MC::totalCoin))));
    // The "Choose" codes are what the player is looking at, the "Use" codes what a run is played
    // with. Browsing changes the first; only the state buttons copy it to the second.
    codeHeroChoose = MC::codeHeroUse;
    codeSkisChoose = MC::codeSkisUse;
    if (fl::ui::Text* text = textHighScore.Get()) {
        if (auto* effect = text->gameObject().GetComponent<EffectUpScoreManager>())
            effect->StartEffect(MC::totalScore);
        else
            text->text = std::to_string(RoundHalfEven(MC::totalScore));
    }
    // The page opens on the characters, without the click sound. This also creates the preview
    // character that the hoverboard tab later puts on a board.
    ButtonBuyHeroClick(false);
}

void PageConstructHero::ChangeAllLanguage() {
    SetCaption(textPlay, AllLanguagesManager::Get("menuPlay"), false);
    SetCaption(textCharactersA, AllLanguagesManager::Get("heroCharacters"), false);
    SetCaption(textCharactersB, AllLanguagesManager::Get("heroCharacters"), false);
    SetCaption(textHoverboardA, AllLanguagesManager::Get("heroHoverboard"), false);
    SetCaption(textHoverboardB, AllLanguagesManager::Get("heroHoverboard"), false);
    SetCaption(textNoteHero, "", true);
    SetCaption(textNoteSkis, "", true);
    SetCaption(textValueHero, "", false);
    SetCaption(textValueSkis, "", false);
}

// Shows the character tab. The list is only armed here and grows in FixedUpdate, while the preview
// is built at once. Coming back from the hoverboards therefore replaces the riding preview with a
// fresh standing copy.
void PageConstructHero::ButtonBuyHeroClick(bool playAudio) {
    if (playAudio) MC::PlayAudioClipFree(MC::audioButton, false);
    SetActive(panelBuyHero, true);
    SetActive(panelBuySkis, false);
    LoadListHero();
    LoadHeroChoose();
}

// Shows the hoverboard tab. It builds no character of its own: LoadSkisChoose poses the preview
// left by the character tab, so that tab must have been loaded first, as CallStart does.
void PageConstructHero::ButtonBuySkisClick(bool playAudio) {
    if (playAudio) MC::PlayAudioClipFree(MC::audioButton, false);
    SetActive(panelBuyHero, false);
    SetActive(panelBuySkis, true);
    LoadListSkis();
    LoadSkisChoose();
}

// A tap on a character tile changes what is looked at and buys nothing. The code is stored first
// because both calls below read it.
void PageConstructHero::ButtonHeroClick(const std::string& codeHero) {
    MC::PlayAudioClipFree(MC::audioButton, false);
    codeHeroChoose = codeHero;
    LoadHeroChoose();
    ResetButtonListHero();
}

void PageConstructHero::ButtonSkisClick(const std::string& codeSkis) {
    MC::PlayAudioClipFree(MC::audioButton, false);
    codeSkisChoose = codeSkis;
    LoadSkisChoose();
    ResetButtonListSkis();
}

// Closes the front image of every tile except the selected one. It does not open the selected
// tile's image, and tiles without ChangeImageClick are skipped.
void PageConstructHero::ResetButtonListHero() {
    if (fl::GameObject* list = contentHero.Get())
        for (const auto& tile : list->children())
            if (auto* click = tile->GetComponent<ChangeImageClick>();
                click && click->codeObject != codeHeroChoose)
                click->CloseImageFront();
}

void PageConstructHero::ResetButtonListSkis() {
    if (fl::GameObject* list = contentSkis.Get())
        for (const auto& tile : list->children())
            if (auto* click = tile->GetComponent<ChangeImageClick>();
                click && click->codeObject != codeSkisChoose)
                click->CloseImageFront();
}

// ---- tiles, one per fixed step ----

void PageConstructHero::LoadListHero() {
    // Starts the list from nothing. Opening the tab again while tiles are still being added also
    // lands here, and setting the counter back to 0 keeps the list from missing its first items.
    DestroyTiles(contentHero);
    mesLoadListHero = true;
    runLoadListHero = 0;
}

void PageConstructHero::LoadListSkis() {
    DestroyTiles(contentSkis);
    mesLoadListSkis = true;
    runLoadListSkis = 0;
}

// Adds at most one tile per list in each step, which spreads the cost of copying the models. With
// three characters the steps build tiles 0, 1 and 2, and the third step also ends the loading. The
// two lists run independently, so a quick change of tab can leave both loading.
void PageConstructHero::FixedUpdate() {
    if (mesLoadListHero) {
        if (runLoadListHero < static_cast<int>(MC::listHeroUse.size())) {
            BuildHeroTile(runLoadListHero);
            ++runLoadListHero;
        }
        // Tested again after the increment, so loading ends in the same step as the last tile; an
        // empty catalogue ends in its first step with nothing built.
        if (runLoadListHero >= static_cast<int>(MC::listHeroUse.size())) {
            mesLoadListHero = false;
            // The scroll positions are set by hand per catalogue index, and their list may be
            // shorter than the catalogue; an item without one leaves the scroll view where it is.
            // The frame is stored with the position so that LateUpdate can wait for a later one.
            if (indexChooseHero >= 0 && indexChooseHero < static_cast<int>(valueScrollHero.size()))
                scrollHero_ = {valueScrollHero[indexChooseHero], fl::Time::frameCount()};
        }
    }
    if (mesLoadListSkis) {
        if (runLoadListSkis < static_cast<int>(MC::listSkisUse.size())) {
            BuildSkisTile(runLoadListSkis);
            ++runLoadListSkis;
        }
        if (runLoadListSkis >= static_cast<int>(MC::listSkisUse.size())) {
            mesLoadListSkis = false;
            if (indexChooseSkis >= 0 && indexChooseSkis < static_cast<int>(valueScrollSkis.size()))
                scrollSkis_ = {valueScrollSkis[indexChooseSkis], fl::Time::frameCount()};
        }
    }
}

// Builds the tile of catalogue entry i: a copy of the tile template with a small live model inside
// it. PlaceTileModels takes child 1 as the model, so the template must bring exactly one child,
// the sale badge, and the model must be the next one added.
void PageConstructHero::BuildHeroTile(int i) {
    fl::GameObject* list = contentHero.Get();
    const fl::GameObject* tmpl = MC::listHeroUse[i].get();
    const auto* hero = tmpl ? tmpl->GetComponent<HeroControllerScript>() : nullptr;
    // An entry that cannot be shown gets no tile, yet the caller still counts it, so one bad entry
    // does not hold up the rest of the list.
    if (!list || !itemTempHero || !hero) return;
    fl::World& world = fl::World::Current();
    fl::GameObject* tile = world.Instantiate(*itemTempHero, list);
    tile->SetActive(true);
    tile->SetName("TileHero" + hero->idHero);  // what scripts and people tap
    auto* click = tile->GetComponent<ChangeImageClick>();
    // This code is what ResetButtonListHero compares with the selection.
    if (click) click->codeObject = hero->idHero;
    if (!tile->children().empty())
        ShowBadge(tile->children().front()->GetComponent<fl::ui::Image>(), hero->iconSale);
    // As a child of the tile the model is hidden and destroyed along with it.
    fl::GameObject* model = world.Instantiate(*tmpl, tile);
    model->transform().SetLocalScale(scaleShowThumHero);
    // Half a turn from the page camera's own heading, so that the character faces the viewer.
    model->transform().SetRotation(transform().rotation() * fl::QuatFromEuler({0, 180, 0}));
    MC::SetLayer(*model, "KVR-Hero", true);
    if (auto* copy = model->GetComponent<HeroControllerScript>()) {
        copy->SetupShowMenu(2);
        copy->CallAniMenu(copy->aniIdleMenu, 1, true);
    }
    if (click) {
        // Besides opening the front image, the selected tile records its index, which FixedUpdate
        // uses to scroll to it once the list is complete.
        if (hero->idHero == codeHeroChoose) {
            click->OpenImageFront();
            indexChooseHero = i;
        } else {
            click->CloseImageFront();
        }
    }
}

// The hoverboard counterpart of BuildHeroTile, under the same rule on child order. The board gets
// a fixed tilt in its tile's axes and a turning script in place of a character's idle animation.
void PageConstructHero::BuildSkisTile(int i) {
    fl::GameObject* list = contentSkis.Get();
    const fl::GameObject* tmpl = MC::listSkisUse[i].get();
    const auto* skis = tmpl ? tmpl->GetComponent<SkisController>() : nullptr;
    if (!list || !itemTempSkis || !skis) return;
    fl::World& world = fl::World::Current();
    fl::GameObject* tile = world.Instantiate(*itemTempSkis, list);
    tile->SetActive(true);
    tile->SetName("TileSkis" + skis->idSkis);
    auto* click = tile->GetComponent<ChangeImageClick>();
    if (click) click->codeObject = skis->idSkis;
    if (!tile->children().empty())
        ShowBadge(tile->children().front()->GetComponent<fl::ui::Image>(), skis->iconSale);
    fl::GameObject* model = world.Instantiate(*tmpl, tile);
    model->transform().SetLocalScale(scaleShowThumSkis);
    model->transform().SetLocalEulerAngles({50, -215, -10});
    if (auto* magnet = model->GetComponent<MagnetControllerScript>())
        magnet->SetEnabled(false);  // on show only
    MC::SetLayer(*model, "KVR-Hero", true);
    auto* turn = model->AddComponent<RotateZModelsScript>();
    // Read after the tilt above has been set; taken earlier it would hold the template's own
    // angles.
    turn->originAngle = model->transform().localEulerAngles();
    if (click) {
        if (skis->idSkis == codeSkisChoose) {
            click->OpenImageFront();
            indexChooseSkis = i;
        } else {
            click->CloseImageFront();
        }
    }
}

// Each tile's model stands where its tile is on screen, in front of the page camera; models of
// tiles scrolled out of the list's view are hidden.
void PageConstructHero::PlaceTileModels(fl::GameObject* content, const fl::Vec3& offset) {
    fl::Camera* camera = StageCamera();
    // The list of the tab that is not open is inactive and costs nothing here.
    if (!content || !camera || !content->activeInHierarchy()) return;
    // The content's parent is the scroll view's window. Without a RectTransform there, no model is
    // hidden for being out of view.
    const auto* view = content->parent() ? content->parent()->GetComponent<fl::ui::RectTransform>() : nullptr;
    const fl::ui::UiRect viewRect = view ? view->ScreenRect() : fl::ui::UiRect{};
    for (const auto& tile : content->children()) {
        // Skips old tiles waiting for destruction and tiles that hold no model.
        if (!tile->activeSelf() || tile->children().size() < 2) continue;
        auto* rect = tile->GetComponent<fl::ui::RectTransform>();
        // A new tile has no usable screen position until the layout has run over it.
        if (!rect || !rect->laidOut()) continue;
        const fl::Vec2 centre = rect->ScreenRect().center();
        fl::GameObject* model = tile->children()[1].get();
        // Only the tile's centre counts, and only horizontally. In a view from x 100 to 700, a
        // tile centred at 100 keeps its model and one centred at 90 loses it.
        const bool inView = !view || (centre.x >= viewRect.min.x && centre.x <= viewRect.max().x);
        if (model->activeSelf() != inView) model->SetActive(inView);
        if (!inView) continue;
        const fl::CameraRay ray = camera->ScreenPointToRay(centre);
        // The near plane's distance is taken off the wanted depth: a depth of 5 with a near plane
        // at 0.3 moves the model 4.7 along the ray. The offset added below is in the page's axes,
        // hence the rotation.
        const float along = depthShowThum - camera->nearClipPlane;
        model->transform().SetPosition(ray.origin + ray.direction * along + transform().rotation() * offset);
    }
}

void PageConstructHero::LateUpdate() {
    // A list scrolls once the layout has seen all its tiles (it runs after this, every frame).
    for (auto [scroll, content] :
         {std::pair{&scrollHero_, contentHero.Get()}, std::pair{&scrollSkis_, contentSkis.Get()}})
        if (scroll->frame >= 0 && fl::Time::frameCount() > scroll->frame) {
            // If the last tile was built in frame 120, frame 120 leaves the request waiting and
            // frame 121 carries it out.
            ScrollTo(content, scroll->position);
            // -1 means that no scroll is pending. Clearing it makes the move happen once, so it
            // does not fight the player's own scrolling afterwards.
            scroll->frame = -1;
        }
    // The models are placed again every frame because they stand in the world and must follow
    // their tiles as the list scrolls.
    PlaceTileModels(contentHero.Get(), pointShowThumHero);
    PlaceTileModels(contentSkis.Get(), pointShowThumSkis);
}

// ---- the preview ----

void PageConstructHero::LoadHeroChoose() {
    // Rebuilds the large preview and the texts for the character looked at, whether owned or not.
    const int index = IndexOfHero(codeHeroChoose);
    if (index < 0) return;  // an unknown code leaves the preview as it is
    const fl::GameObject* tmpl = MC::listHeroUse[index].get();
    const auto* hero = tmpl->GetComponent<HeroControllerScript>();
    fl::World& world = fl::World::Current();
    // The old copy goes first; heroChooseShow is then pointed at the new one, so the page keeps a
    // single preview.
    if (fl::GameObject* old = heroChooseShow.Get()) world.Destroy(old);
    fl::GameObject* copy = world.Instantiate(*tmpl, StagePoint(pointShowHero),
                                             transform().rotation() * fl::QuatFromEuler({0, 180, 0}),
                                             MC::containHeroConstruct.Get());
    copy->SetName("HeroPreview");
    MC::SetLayer(*copy, "KVR-Hero", true);
    copy->transform().SetLocalScale(scaleShowHero);
    heroChooseShow = copy;
    if (auto* show = copy->GetComponent<HeroControllerScript>()) {
        show->SetupShowMenu(2);
        show->CallAniMenu(show->aniIdleMenu, 1, true);
    }
    ShowBadge(iconHeroSale.Get(), hero->iconSale);
    SetCaption(textNoteHero, AllLanguagesManager::GetNested("heroInfoHero", hero->noteHero), true);
    // The label's proper text is kept apart from the label itself, because an error message may be
    // covering it.
    valueOriginButBuyHero = StateLabel(static_cast<float>(hero->costHero), hero->idHero == MC::codeHeroUse,
                                       Owns(MC::listHeroUnlock, hero->idHero));
    // During an error message only the stored text changes; ResetValueOriginHero writes it when
    // the message ends. A player who moves on to another character within that second then sees
    // the new character's price.
    if (!showErrorHero) SetLabel(textValueHero, valueOriginButBuyHero);
    // The voices are matched to the characters by catalogue index, so both lists must keep the
    // same order. Characters beyond the end of the voice list are silent.
    if (index < static_cast<int>(audioHero.size())) PlayAudioHero(audioHero[index]);
}

// Puts the character already on show onto the selected board and updates the board's texts. With
// no preview to pose, the badge, note and price are still updated.
void PageConstructHero::LoadSkisChoose() {
    const int index = IndexOfSkis(codeSkisChoose);
    if (index < 0) return;
    const fl::AssetRef<fl::GameObject>& board = MC::listSkisUse[index];
    const auto* skis = board->GetComponent<SkisController>();
    if (fl::GameObject* preview = heroChooseShow.Get()) {
        if (fl::GameObject* page = MC::containHeroConstruct.Get())
            preview->transform().SetParent(&page->transform());
        preview->transform().SetPosition(StagePoint(pointShowSkis));
        preview->transform().SetLocalScale(scaleShowSkis);
        preview->transform().SetRotation(transform().rotation() * fl::QuatFromEuler({20, 180, 0}));
        if (auto* show = preview->GetComponent<HeroControllerScript>()) {
            // The board is handed over before the menu setup and the riding animation are called
            // for it.
            show->mySkis = board;
            show->SetupShowMenu(2);
            show->CallAniMenu(show->aniRunSkis, 1, true);
            // The same preview is reused from board to board, so the previous board must come off
            // or they would pile up on it.
            MC::RemoveModelUseItem(preview->transform(), "Skis");
            if (fl::GameObject* ridden =
                    MC::SetModelUseItem(preview->transform(), show->codeBody, board.get(), "Skis", true))
                if (auto* magnet = ridden->GetComponent<MagnetControllerScript>()) magnet->SetEnabled(false);
            // Applied again because the board has just been attached and was not there when the
            // preview first got its layer.
            MC::SetLayer(*preview, "KVR-Hero", true);
            for (const auto& hidden : show->listObjectHide) SetActive(hidden, false);
        }
    }
    ShowBadge(iconSkisSale.Get(), skis->iconSale);
    SetCaption(textNoteSkis, AllLanguagesManager::GetNested("heroInfoHoverboard", skis->noteSkis), true);
    valueOriginButBuySkis =
        StateLabel(skis->costSkis, skis->idSkis == MC::codeSkisUse, Owns(MC::listSkisUnlock, skis->idSkis));
    if (!showErrorSkis) SetLabel(textValueSkis, valueOriginButBuySkis);
}

// ---- the state buttons ----

void PageConstructHero::ButtonCoinHeroClick() {
    // Presses are ignored while the error message is up, which also keeps a second timer from
    // being started.
    if (showErrorHero) return;
    MC::PlayAudioClipFree(MC::audioButton, false);
    // Only a code of the catalogue is bought or chosen: the label of an unknown code shows nothing
    // it could be bought for, and a run needs a character to build.
    const int index = IndexOfHero(codeHeroChoose);
    if (index < 0) return;
    const auto* hero = MC::listHeroUse[index]->GetComponent<HeroControllerScript>();
    // An item not yet owned is paid for and then chosen in the same press; an owned one is chosen
    // for free.
    if (!Owns(MC::listHeroUnlock, codeHeroChoose)) {
        // A negative cost counts as 0, since subtracting it would add coins.
        const int price = std::max(0, hero->costHero);
        // The exact amount is enough: 500 coins buy a price of 500 and leave 0. A refusal returns
        // before anything is changed, so the character in use stays the same.
        if (MC::totalCoin < price) {
            ShowMessageErrorHero(AllLanguagesManager::Get("heroNotEnough"));
            return;
        }
        MC::totalCoin -= price;
        ModulesControllerSave::SaveCoin();
        SetText(textCoin, std::to_string(MC::totalCoin));
        MC::listHeroUnlock.push_back(codeHeroChoose);
        ModulesControllerSave::SaveListHeroUnlock();
    }
    valueOriginButBuyHero = AllLanguagesManager::Get("heroSelected");
    SetLabel(textValueHero, valueOriginButBuyHero);
    MC::codeHeroUse = codeHeroChoose;
    ModulesControllerSave::SaveBodyHero();
    MC::statusGame = StatusGame::over;  // leaving the page builds the main scene anew with the choice
}

// The hoverboard counterpart of ButtonCoinHeroClick, with the same order: find, pay if not owned,
// choose, store.
void PageConstructHero::ButtonCoinSkisClick() {
    if (showErrorSkis) return;
    MC::PlayAudioClipFree(MC::audioButton, false);
    const int index = IndexOfSkis(codeSkisChoose);
    if (index < 0) return;
    const auto* skis = MC::listSkisUse[index]->GetComponent<SkisController>();
    if (!Owns(MC::listSkisUnlock, codeSkisChoose)) {
        // The cost of a board is a float and is rounded here as in StateLabel, so the price
        // charged is the price shown: 2.5 reads as 2 and costs 2.
        const int price = std::max(0, RoundHalfEven(skis->costSkis));
        if (MC::totalCoin < price) {
            ShowMessageErrorSkis(AllLanguagesManager::Get("heroNotEnough"));
            return;
        }
        MC::totalCoin -= price;
        ModulesControllerSave::SaveCoin();
        SetText(textCoin, std::to_string(MC::totalCoin));
        MC::listSkisUnlock.push_back(codeSkisChoose);
        ModulesControllerSave::SaveListSkisUnlock();
    }
    valueOriginButBuySkis = AllLanguagesManager::Get("heroSelected");
    SetLabel(textValueSkis, valueOriginButBuySkis);
    MC::codeSkisUse = codeSkisChoose;
    ModulesControllerSave::SaveSkisHero();
    // As for a character: ButtonPlayClick and ButtonGoHomeClick see this state and reset the game,
    // which brings in the new board.
    MC::statusGame = StatusGame::over;
}

// Covers the price label with the error for one second. showErrorHero locks the button and keeps
// LoadHeroChoose from writing over the message until ResetValueOriginHero clears it.
void PageConstructHero::ShowMessageErrorHero(const std::string& textError) {
    showErrorHero = true;
    SetTextAndColor(textValueHero ? &textValueHero->gameObject() : nullptr, textError, colorError);
    Invoke(&PageConstructHero::ResetValueOriginHero, 1.0f);
}

void PageConstructHero::ShowMessageErrorSkis(const std::string& textError) {
    showErrorSkis = true;
    SetTextAndColor(textValueSkis ? &textValueSkis->gameObject() : nullptr, textError, colorError);
    Invoke(&PageConstructHero::ResetValueOriginSkis, 1.0f);
}

// Ends the message: unlocks the button and puts back the stored text, which may by now belong to
// another character, in the colour saved by CallStart.
void PageConstructHero::ResetValueOriginHero() {
    showErrorHero = false;
    SetTextAndColor(textValueHero ? &textValueHero->gameObject() : nullptr, valueOriginButBuyHero,
                    colorOriginButBuyHero);
}

void PageConstructHero::ResetValueOriginSkis() {
    showErrorSkis = false;
    SetTextAndColor(textValueSkis ? &textValueSkis->gameObject() : nullptr, valueOriginButBuySkis,
                    colorOriginButBuySkis);
}

void PageConstructHero::PlayAudioHero(const fl::AssetRef<fl::AudioClip>& audioPlay) {
    fl::AudioSource* source = audioSource.Get();
    // A character without a clip returns before the source is touched, so whatever it is playing
    // goes on.
    if (!source || !audioPlay) return;
    source->clip = audioPlay;
    source->Play();
}

// ---- leaving ----

void PageConstructHero::Update() {
    // After this frame: the back key of the frame that opened the page is the menu's.
    if (CommandDown(InputCommand::Back) && fl::Time::frameCount() != shownFrame_ &&
        !IsInvoking(&PageConstructHero::ButtonGoHomeClick))
        Invoke(&PageConstructHero::ButtonGoHomeClick, 0.0f);
}

// Swaps the page for the main game. The overlays that CallStart hid are not restored here; each
// caller decides what comes next.
void PageConstructHero::LeavePage() {
    SetActive(MC::containHeroConstruct, false);
    SetActive(MC::containMainGame, true);
}

void PageConstructHero::ButtonPlayClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    // Set before the main page is called below, so the wish to play is already in place on either
    // path.
    MC::autoTapPlay = true;
    LeavePage();
    if (auto* main = PageMainGameController::Main()) {
        // The state is over after a finished run or after a choice made on this page; both need a
        // full reset. Otherwise the waiting scene is still right and can be used as it is.
        if (MC::statusGame == StatusGame::over)
            main->ResetGame();
        else
            main->CheckTapNow();
    }
}

void PageConstructHero::ButtonGoHomeClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    LeavePage();
    if (auto* main = PageMainGameController::Main()) {
        // The same decision as for play. Without a reset, the menu overlay hidden by CallStart has
        // to be shown again by hand.
        if (MC::statusGame == StatusGame::over)
            main->ResetGame();
        else
            SetActive(main->containUIMenu, true);
    }
}

// Goes to the results page without LeavePage, since OpenPage hides the main game and showing it
// first would be undone at once.
void PageConstructHero::ButtonRankClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    SetActive(MC::containHeroConstruct, false);
    ModulesControllerRun::OpenPage(MC::containAchievement.Get());
}

void PageConstructHero::OnDisable() {
    // Nothing of the page stays behind it: the preview and the tiles' models go with it.
    CancelInvoke();
    // The timers have just been cancelled, so a message still showing must be ended by hand.
    // Otherwise its flag would keep the button locked at the next opening, and CallStart would
    // take the error colour for the normal one.
    if (showErrorHero) ResetValueOriginHero();
    if (showErrorSkis) ResetValueOriginSkis();
    // Drops half-built lists and waiting scrolls; the next opening starts its list from 0.
    mesLoadListHero = mesLoadListSkis = false;
    scrollHero_.frame = scrollSkis_.frame = -1;
    // The page can also be disabled when no world is current any more, and then there is nothing
    // to destroy through it.
    if (fl::World::HasCurrent()) {
        if (fl::GameObject* old = heroChooseShow.Get()) fl::World::Current().Destroy(old);
        heroChooseShow.Reset();
        DestroyTiles(contentHero);
        DestroyTiles(contentSkis);
    }
}

}  // namespace game

// The shop page: the coin and key counters and the best score; two tabs, single-use items and
// upgrades; and the ways on: play, home, or the results page's rankings. The back key goes home.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/core/PageScript.h"

namespace game {

class PageShopItems : public PageScript {
  public:
    using TextRef = fl::Ref<fl::ui::Text>;
    TextRef textKey, textCoin, textHighScore;
    fl::Ref<fl::GameObject> panelBuyItem, panelUpgrades;
    // Each tab caption twice: on the panel where its tab is the chosen one (A) and on the other (B).
    TextRef textBuyItemA, textBuyItemB, textUpgradeA, textUpgradeB;
    TextRef textBuyCoins, textBuyKeys;  // the coin and key packs' headings (hidden: no store to pay in)
    TextRef textSingleUse, textPlay;
    std::vector<TextRef> textBuy;  // every buy button's caption
    TextRef textHoverboard, textHoverboardNote, textChestBox, textChestBoxNote, textHeadStart,
        textHeadStartNote, textScoreBooster, textScoreBoosterNote;
    TextRef textJetpack, textJetpackNote, textSuperSneaker, textSuperSneakerNote, textMagnet, textMagnetNote,
        textMultiplier, textMultiplierNote, textHoverbike, textHoverbikeNote, textHoverboardU,
        textHoverboardUNote;
    std::vector<fl::Ref<fl::GameObject>> listSingleItems;   // the rows carrying a BuyItemController
    std::vector<fl::Ref<fl::GameObject>> listUpgradeItems;  // the rows carrying an UpgradesController

    template <class V>
    void Visit(V& v) {
        v.Field("textKey", textKey);
        v.Field("textCoin", textCoin);
        v.Field("textHighScore", textHighScore);
        v.Field("panelBuyItem", panelBuyItem);
        v.Field("panelUpgrades", panelUpgrades);
        v.Field("textBuyItemA", textBuyItemA);
        v.Field("textBuyItemB", textBuyItemB);
        v.Field("textUpgradeA", textUpgradeA);
        v.Field("textUpgradeB", textUpgradeB);
        v.Field("textBuyCoins", textBuyCoins);
        v.Field("textBuyKeys", textBuyKeys);
        v.Field("textSingleUse", textSingleUse);
        v.Field("textPlay", textPlay);
        v.Field("textBuy", textBuy);
        v.Field("textHoverboard", textHoverboard);
        v.Field("textHoverboardNote", textHoverboardNote);
        v.Field("textChestBox", textChestBox);
        v.Field("textChestBoxNote", textChestBoxNote);
        v.Field("textHeadStart", textHeadStart);
        v.Field("textHeadStartNote", textHeadStartNote);
        v.Field("textScoreBooster", textScoreBooster);
        v.Field("textScoreBoosterNote", textScoreBoosterNote);
        v.Field("textJetpack", textJetpack);
        v.Field("textJetpackNote", textJetpackNote);
        v.Field("textSuperSneaker", textSuperSneaker);
        v.Field("textSuperSneakerNote", textSuperSneakerNote);
        v.Field("textMagnet", textMagnet);
        v.Field("textMagnetNote", textMagnetNote);
        v.Field("textMultiplier", textMultiplier);
        v.Field("textMultiplierNote", textMultiplierNote);
        v.Field("textHoverbike", textHoverbike);
        v.Field("textHoverbikeNote", textHoverbikeNote);
        v.Field("textHoverboardU", textHoverboardU);
        v.Field("textHoverboardUNote", textHoverboardUNote);
        v.Field("listSingleItems", listSingleItems);
        v.Field("listUpgradeItems", listUpgradeItems);
        v.Method("CallStart", &PageShopItems::CallStart);
        v.Method("ChangeAllLanguage", &PageShopItems::ChangeAllLanguage);
        v.Method("UpdateCoins", &PageShopItems::UpdateCoins);
        v.Method("UpdateKeys", &PageShopItems::UpdateKeys);
        v.Method("ButtonBuyItemClick", &PageShopItems::ButtonBuyItemClick);
        v.Method("ButtonUpgradesClick", &PageShopItems::ButtonUpgradesClick);
        v.Method("ButtonPlayClick", &PageShopItems::ButtonPlayClick);
        v.Method("ButtonGoHomeClick", &PageShopItems::ButtonGoHomeClick);
        v.Method("ButtonRankClick", &PageShopItems::ButtonRankClick);
    }

    void Update() override;

    void CallStart() override;
    void ChangeAllLanguage();
    void UpdateCoins();
    void UpdateKeys();
    void ButtonBuyItemClick();
    void ButtonUpgradesClick();
    void ButtonPlayClick();
    void ButtonGoHomeClick();
    void ButtonRankClick();

  private:
    void ShowPanel(bool items);
    void LeaveForMenu();
};

}  // namespace game

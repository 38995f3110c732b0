// The country list: "no country" first, then every country by its name in the current language, each
// with its flag; it opens scrolled to the chosen country. A row's press makes it the player's country
// (stored at once), repaints the settings dialog's country row and closes the list.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace game {

class MessageListCountryHandler : public fl::Component {
  public:
    fl::Ref<fl::GameObject> settingBox;
    // Holds the template row "Item" (children "Avatar", "Name"): the "no country" row; each country's
    // row is a copy named by its code.
    fl::Ref<fl::GameObject> contentList;
    fl::Ref<fl::ui::ScrollRect> scrollList;
    fl::Ref<fl::ui::Text> textTitle;

    template <class V>
    void Visit(V& v) {
        v.Field("settingBox", settingBox);
        v.Field("contentList", contentList);
        v.Field("scrollList", scrollList);
        v.Field("textTitle", textTitle);
        v.Method("StartShowMessage", &MessageListCountryHandler::StartShowMessage);
        v.Method("ChangeCountry", &MessageListCountryHandler::ChangeCountry);
        v.Method("CloseListCountry", &MessageListCountryHandler::CloseListCountry);
    }

    void StartShowMessage();
    // "" for no country, else a code of the country list (any other code changes nothing).
    void ChangeCountry(const std::string& code);
    void CloseListCountry();
    void Update() override;
    void LateUpdate() override;

  private:
    int shownFrame_ = -1;
    int scrollFrame_ = -1;  // the list scrolls to the chosen row once the layout has placed the rows
};

// On each row of the country list: its code ("" on the "no country" row) and the list to tell.
class ButtonCountry : public fl::Component {
  public:
    std::string codeCountry;
    fl::Ref<fl::GameObject> listCountryBox;

    template <class V>
    void Visit(V& v) {
        v.Field("codeCountry", codeCountry);
        v.Field("listCountryBox", listCountryBox);
        v.Method("ClickButton", &ButtonCountry::ClickButton);
    }
    void ClickButton();
};

}  // namespace game

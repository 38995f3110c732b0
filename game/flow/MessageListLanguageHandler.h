// The language list: one row per offered language, its own name in its own font and its flag; a
// row's press changes the language, stores it and repaints the settings dialog, the pause dialog and
// the main menu at once (every other screen takes the new language when it next opens).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class MessageListLanguageHandler : public fl::Component {
  public:
    fl::Ref<fl::GameObject> settingBox, pauseBox;
    fl::Ref<fl::GameObject> contentList;  // holds the template row "Item" (children "Avatar", "Name")
    fl::Ref<fl::ui::Text> textTitle;

    template <class V>
    void Visit(V& v) {
        v.Field("settingBox", settingBox);
        v.Field("pauseBox", pauseBox);
        v.Field("contentList", contentList);
        v.Field("textTitle", textTitle);
        v.Method("StartShowMessage", &MessageListLanguageHandler::StartShowMessage);
        v.Method("ChangeLanguage", &MessageListLanguageHandler::ChangeLanguage);
        v.Method("CloseListLanguage", &MessageListLanguageHandler::CloseListLanguage);
    }

    void StartShowMessage();
    void ChangeLanguage(int indexLang);
    void CloseListLanguage();
    void Update() override;

  private:
    int shownFrame_ = -1;
};

// On each row of the language list: its language and the list to tell.
class ButtonLanguage : public fl::Component {
  public:
    int indexLang = 0;
    fl::Ref<fl::GameObject> listLanguageBox;

    template <class V>
    void Visit(V& v) {
        v.Field("indexLang", indexLang);
        v.Field("listLanguageBox", listLanguageBox);
        v.Method("ClickButton", &ButtonLanguage::ClickButton);
    }
    void ClickButton();
};

}  // namespace game

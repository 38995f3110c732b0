// The pause dialog: stops game time while it is open; resume (its button or the back key) closes it
// and runs the "Resume in" countdown, which restarts time; home ends the run and goes to the menu.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class MessagePauseGameHandler : public fl::Component {
  public:
    fl::Ref<fl::GameObject> countTimeResume;  // the countdown holder, with its MessageTimeCount
    fl::Ref<fl::GameObject> effectCount;      // template of the counting effect
    fl::Ref<fl::GameObject> butShareVideo;
    fl::Ref<fl::ui::Text> textSetting, textGoHome, textButUpVideo;

    template <class V>
    void Visit(V& v) {
        v.Field("countTimeResume", countTimeResume);
        v.Field("effectCount", effectCount);
        v.Field("butShareVideo", butShareVideo);
        v.Field("textSetting", textSetting);
        v.Field("textGoHome", textGoHome);
        v.Field("textButUpVideo", textButUpVideo);
        v.Method("ShowMessageBox", &MessagePauseGameHandler::ShowMessageBox);
        v.Method("UpdateLanguages", &MessagePauseGameHandler::UpdateLanguages);
        v.Method("ButtonCloseClick", &MessagePauseGameHandler::ButtonCloseClick);
        v.Method("ButtonHomeClick", &MessagePauseGameHandler::ButtonHomeClick);
    }

    void ShowMessageBox();
    void UpdateLanguages();
    void Update() override;
    void ButtonCloseClick();
    void ButtonHomeClick();

  private:
    int shownFrame_ = -1;  // the back key that opened the dialog must not also resume
};

}  // namespace game

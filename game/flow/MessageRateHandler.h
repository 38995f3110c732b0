// The rate prompt of the menu: "RATE" opens the store page and stops the prompt for good; closing
// it lets it come back at the next menu entry.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class MessageRateHandler : public fl::Component {
  public:
    fl::Ref<fl::ui::Text> textTitle, textNote, textButton;

    template <class V>
    void Visit(V& v) {
        v.Field("textTitle", textTitle);
        v.Field("textNote", textNote);
        v.Field("textButton", textButton);
        v.Method("StartShowMessage", &MessageRateHandler::StartShowMessage);
        v.Method("ButtonRateClick", &MessageRateHandler::ButtonRateClick);
        v.Method("ButtonCloseClick", &MessageRateHandler::ButtonCloseClick);
    }
    void StartShowMessage();
    void ButtonRateClick();
    void ButtonCloseClick();
    void Update() override;  // the back key closes the prompt, as its close button does
};

}  // namespace game

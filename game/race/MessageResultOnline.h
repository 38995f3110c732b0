// The online result box: its button takes the race's run to the menu (the track snapshot, a beaten
// best score and the run's coins are kept, as at any run's end).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class MessageResultOnline : public fl::Component {
  public:
    fl::Ref<fl::ui::Text> textButOkay;

    template <class V>
    void Visit(V& v) {
        v.Field("textButOkay", textButOkay);
        v.Method("UpdateLanguages", &MessageResultOnline::UpdateLanguages);
        v.Method("ShowMessageBox", &MessageResultOnline::ShowMessageBox);
        v.Method("ButtonOkayClick", &MessageResultOnline::ButtonOkayClick);
    }
    void Start() override { UpdateLanguages(); }
    void UpdateLanguages();
    void ShowMessageBox() {}
    void ButtonOkayClick();
};

}  // namespace game

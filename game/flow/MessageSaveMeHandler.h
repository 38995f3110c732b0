// The continue offer after a fatal crash: for a few seconds (counted in fixed steps) it sells a
// continue for keys, 1, 2, 4... per run; a refused buy opens the not-enough-keys dialog, running out
// of time or a tap outside ends the run.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class MessageSaveMeHandler : public fl::Component {
  public:
    fl::Ref<fl::ui::Image> iconCooldown;  // its fill shows the time left (1 full, 0 empty)
    fl::Ref<fl::ui::Text> textKey;        // the price of this continue
    fl::Ref<fl::ui::Text> totalTextKey;   // the keys owned
    int timeCooldown = 3;                 // seconds
    bool mesShow = false;                 // the offer is counting down
    int totalTime = 0, tunTime = 0;       // fixed steps: length of the offer, elapsed
    fl::Ref<fl::GameObject> butShareVideo;
    fl::Ref<fl::ui::Text> textSaveMe, textButUpVideo;

    template <class V>
    void Visit(V& v) {
        v.Field("iconCooldown", iconCooldown);
        v.Field("textKey", textKey);
        v.Field("totalTextKey", totalTextKey);
        v.Field("timeCooldown", timeCooldown);
        v.Field("butShareVideo", butShareVideo);
        v.Field("textSaveMe", textSaveMe);
        v.Field("textButUpVideo", textButUpVideo);
        v.Method("StartShowMessage", &MessageSaveMeHandler::StartShowMessage);
        v.Method("ButtonSaveMeClick", &MessageSaveMeHandler::ButtonSaveMeClick);
        v.Method("PanelOutsideClick", &MessageSaveMeHandler::PanelOutsideClick);
    }

    void StartShowMessage();
    void FixedUpdate() override;
    void ButtonSaveMeClick();
    void PanelOutsideClick();

    // The price of the next continue, 2 to the power of the continues bought, as the offer shows it.
    static std::string PriceText();
};

}  // namespace game

// On every dialog root: the operations its opening and closing animations call (the open sound, and
// hiding the root when the closing animation ends), and the close every dialog button uses.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class DeactiveMessageBox : public fl::Component {
  public:
    template <class V>
    void Visit(V& v) {
        v.Method("DeactiveBox", &DeactiveMessageBox::DeactiveBox);
        v.Method("PlayAudioShow", &DeactiveMessageBox::PlayAudioShow);
    }
    void DeactiveBox();
    void PlayAudioShow();

    // Fires "TriClose" on the dialog root; a root without an animator is hidden at once, since no
    // closing animation would ever hide it.
    static void CloseDialog(fl::GameObject& root);
};

}  // namespace game

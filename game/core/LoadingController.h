// The loading scene's conductor: keeps the objects that must outlive the loading scene, waits for
// the work the loading scene does (reported through `progress`), then loads the main scene by name.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

class LoadingController : public fl::Component {
public:
    std::string nextScene = "MainGame";
    float minimumSeconds = 0.5f;  // the bar stays up long enough to be read

    // 0..1, filled by whatever builds content behind the loading screen; 1 when nothing does.
    float progress = 1;

    void Start() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v.Field("nextScene", nextScene);
        v.Field("minimumSeconds", minimumSeconds);
    }

private:
    double startedAt_ = 0;
    bool requested_ = false;
};

}  // namespace game

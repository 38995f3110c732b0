// The loading scene's conductor: starts building the terrain pool, fills the progress bar as the
// pool grows, keeps what must outlive the loading scene, then loads the main scene by name.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/track/CreatePoolTerrainsController.h"

namespace game {


class LoadingController : public fl::Component {
public:
    std::string nextScene = "MainGame";
    float minimumSeconds = 0.5f;  // the bar stays up long enough to be read
    fl::Ref<CreatePoolTerrainsController> poolTerrains;
    fl::Ref<fl::GameObject> poolOthers;
    fl::Ref<fl::ui::Image> progressBar;  // filled horizontally as the pool builds

    void Start() override;
    void Update() override;
    // 0..1: how much of the loading work is done.
    float progress() const;

    template <class V>
    void Visit(V& v) {
        v.Field("nextScene", nextScene);
        v.Field("minimumSeconds", minimumSeconds);
        v.Field("poolTerrains", poolTerrains);
        v.Field("poolOthers", poolOthers);
        v.Field("progressBar", progressBar);
    }

private:
    double startedAt_ = 0;
    bool requested_ = false;
};

}  // namespace game

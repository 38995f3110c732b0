// On an item model template (shoes, magnet, jetpack...): where the model sits on each character body;
// the registry's SetModelUseItem reads it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

struct SetupItemBody {
    std::string codeBody;     // the character code this entry fits
    std::string nameBoneAdd;  // the bone object to attach to
    fl::Vec3 localPoint{0, 0, 0};
    fl::Vec3 localAngle{0, 0, 0};  // Euler degrees
    fl::Vec3 localScale{1, 1, 1};  // factors on the copy's own scale
    template <class V>
    void Visit(V& v) {
        v.Field("codeBody", codeBody);
        v.Field("nameBoneAdd", nameBoneAdd);
        v.Field("localPoint", localPoint);
        v.Field("localAngle", localAngle);
        v.Field("localScale", localScale);
    }
};

class ItemAddHeroManager : public fl::Component {
public:
    std::vector<SetupItemBody> setupItem;
    template <class V>
    void Visit(V& v) {
        v.Field("setupItem", setupItem);
    }
};

}  // namespace game

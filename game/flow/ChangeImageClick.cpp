// Tile looks and taps.
#include "game/flow/ChangeImageClick.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/ModulesController.h"
#include "game/flow/RotateZModelsScript.h"

namespace game {

using MC = ModulesController;

namespace {

// Switches a hero-page tile between its selected and normal looks and passes a tap on to the page.
// ButtonClick sends the tile's code to the page's camera object and then calls OpenImageFront;
// CloseImageFront undoes that look. Both looks rely on the order of the tile's children, the badge
// first and the model second, and Child gives null for a tile with fewer.
fl::GameObject* Child(fl::GameObject& tile, size_t i) {
    return tile.children().size() > i ? tile.children()[i].get() : nullptr;
}

}  // namespace

void ChangeImageClick::ButtonClick(const std::string& nameFunction) {
    // The page's component sits on the page's camera object, as the results page's does.
    fl::GameObject* page = MC::containHeroConstruct.Get();
    if (fl::GameObject* camera = page ? page->FindChild("MainCamera") : nullptr)
        camera->SendMessage(nameFunction, codeObject);
    // Runs even when no page or camera was found, so the tile looks selected whether or not a
    // message was sent.
    OpenImageFront();
}

void ChangeImageClick::OpenImageFront() {
    if (auto* image = gameObject().GetComponent<fl::ui::Image>()) {
        image->sprite = spriteFrontButton;
        image->color = colorFontButton;
    }
    if (fl::GameObject* badge = Child(gameObject(), 0)) MC::SetLayer(*badge, "Default", true);
    if (fl::GameObject* model = Child(gameObject(), 1))
        if (auto* turn = model->GetComponent<RotateZModelsScript>()) turn->StartRotate();
}

void ChangeImageClick::CloseImageFront() {
    if (auto* image = gameObject().GetComponent<fl::ui::Image>()) {
        image->sprite = spriteOriginButton;
        image->color = colorOriginButton;
    }
    // Back to the layer of an unselected badge; the selected look puts it on "Default".
    if (fl::GameObject* badge = Child(gameObject(), 0)) MC::SetLayer(*badge, "KVR-Night", false);
    if (fl::GameObject* model = Child(gameObject(), 1))
        if (auto* turn = model->GetComponent<RotateZModelsScript>()) turn->StopRotate();
}

}  // namespace game

// The error page, built from the engine's own canvas, image and text elements and its default font.
#include "engine/app/ErrorScreen.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fl {

namespace {

ui::Text* AddLabel(World& world, GameObject* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax,
                   int size, TextAnchor alignment, const std::string& text) {
    GameObject* o = world.CreateGameObject(name, parent);
    auto* rect = o->AddComponent<ui::RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->sizeDelta = {-48, 0};  // a margin on both sides
    auto* label = o->AddComponent<ui::Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = alignment;
    label->color = {1, 1, 1, 1};
    label->supportRichText = false;
    // Loader messages can be long (a prefab inside a prefab inside the scene): shrink to fit.
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 9;
    label->resizeTextMaxSize = size;
    label->raycastTarget = false;
    return label;
}

}  // namespace

void ShowErrorScreen(World& world, const std::string& title, const std::string& message) {
    // Nothing of the stopped game keeps running or drawing under the page (its sounds stop too).
    // (A copy of the list: switching an object off runs its components' hooks, which may add objects.)
    std::vector<GameObject*> running;
    for (const auto& root : world.roots()) running.push_back(root.get());
    for (GameObject* object : running) object->SetActive(false);
    GameObject* root = world.CreateGameObject("ErrorScreen");
    root->AddComponent<ui::Canvas>()->sortingOrder = 1 << 20;
    GameObject* back = world.CreateGameObject("Background", root);
    back->AddComponent<ui::RectTransform>()->Stretch();
    auto* fill = back->AddComponent<ui::Image>();
    fill->color = {0.12f, 0.05f, 0.06f, 1};
    fill->raycastTarget = false;
    AddLabel(world, root, "Title", {0, 0.78f}, {1, 0.9f}, 30, TextAnchor::MiddleCenter, title);
    AddLabel(world, root, "Message", {0, 0.22f}, {1, 0.76f}, 18, TextAnchor::UpperLeft, message);
    AddLabel(world, root, "Hint", {0, 0.08f}, {1, 0.16f}, 16, TextAnchor::MiddleCenter,
             "Close the window to quit.");
}

}  // namespace fl

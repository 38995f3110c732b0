// Resume countdown: caption and a fresh counting effect under the holder, or the count called off.
#include "game/flow/MessageTimeCount.h"

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/Captions.h"
#include "game/flow/UpdateCountTime.h"
#include "game/language/AllLanguagesManager.h"

namespace game {

void MessageTimeCount::StartCount() {
    SetCaption(textStartIn, AllLanguagesManager::Get("playStartIn"), false);
    fl::GameObject* tmpl = effectTimeShow.Get();
    if (!tmpl) return;
    fl::GameObject* effect = fl::World::Current().Instantiate(*tmpl, &gameObject());
    effect->SetActive(true);
    if (auto* rect = effect->GetComponent<fl::ui::RectTransform>())
        rect->anchoredPosition = {pointShow.x, pointShow.y};
    effect->transform().SetLocalPosition(pointShow);
    effect->transform().SetLocalRotation(fl::Quat(1, 0, 0, 0));
    if (auto* count = effect->GetComponent<UpdateCountTime>()) {
        count->parentMe = &gameObject();
        count->timeBegin = numberBegin;
    }
}

void MessageTimeCount::StopCount() {
    // The effects made by StartCount; the template may sit under the holder too and stays.
    for (const auto& child : gameObject().children())
        if (child.get() != effectTimeShow.Get() && child->GetComponent<UpdateCountTime>())
            fl::World::Current().Destroy(child.get());
    gameObject().SetActive(false);
}

}  // namespace game

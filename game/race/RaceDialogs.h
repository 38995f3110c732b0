// Opening a dialog of the main scene the way the menu opens its dialogs: its root shown and its
// opening animation triggered.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

inline void OpenBox(const fl::Ref<fl::GameObject>& root) {
    fl::GameObject* box = root.Get();
    if (!box) return;
    box->SetActive(true);
    if (auto* animator = box->GetComponent<fl::Animator>()) animator->SetTrigger("TriOpen");
}

}  // namespace game

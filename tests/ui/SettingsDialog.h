// The settings dialog as a test scene: header with title and close button, eight setting rows
// (label and value), the sensitivity slider, and two buttons — built from the UI toolkit and filled in
// one language the way the game fills it (font A for labels and values). Right-to-left languages get
// the mirrored layout.
#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace fl::testing {

struct SettingsDialog {
    GameObject* root = nullptr;
    GameObject* panel = nullptr;
    ui::Text* title = nullptr;
    std::vector<ui::Text*> labels, values;  // values[0] is the language code
    ui::Image* flag = nullptr;
    ui::Slider* slider = nullptr;
    std::vector<ui::Text*> buttons;  // privacy policy, quit game

    static SettingsDialog Build(World& world);
    void Fill(int language);
    std::vector<ui::Text*> AllTexts() const;
};

}  // namespace fl::testing

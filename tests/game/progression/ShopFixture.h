// The shipped game with its shop page open from the menu, and paths to the shop's rows.
#pragma once

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/support/ShippedGame.h"

namespace game::test {

using MC = ModulesController;

inline const std::string kShop = "Pages/Shop/MainCamera";

inline std::string ItemRow(const std::string& name) {
    return kShop + "/PanelBuyItem/ListItems/Row" + name + "/AllElements";
}
inline std::string UpgradeRow(const std::string& name) {
    return kShop + "/PanelUpgrades/Row" + name + "/AllElements";
}

// The stored value of a protected entry as the next launch reads it ("" when absent or failing its check).
inline std::string Stored(const char* name) {
    return SaveLoadDataController::LoadData(name, true);
}

struct ShopTest : ShippedGameTest {
    // Launches a returning player and opens the shop from the menu's button.
    void OpenShop() {
        ASSERT_TRUE(game.Launch());
        game.Press("UI/Menu/Shop");
        game.Frame();
        ASSERT_TRUE(game.Open("Pages/Shop")) << "the menu's shop button opened no shop";
    }
    std::string Text(const std::string& path) { return game.TextOf(path.c_str()); }
    fl::ui::Text* TextAt(const std::string& path) {
        fl::GameObject* o = game.Find(path.c_str());
        return o ? o->GetComponent<fl::ui::Text>() : nullptr;
    }
    fl::ui::Image* ImageAt(const std::string& path) {
        fl::GameObject* o = game.Find(path.c_str());
        return o ? o->GetComponent<fl::ui::Image>() : nullptr;
    }
};

}  // namespace game::test

// The root of a menu page or dialog whose screen is not built yet (characters, shop, online lobby,
// free rewards, missions, challenge): it shows the page's title in the current language and a home
// button; home and the back key go back to the menu. The page's own screen takes its place later.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class MenuPageRoot : public fl::Component {
  public:
    std::string titleKey;  // the text key of the page's title
    fl::Ref<fl::ui::Text> textTitle;

    template <class V>
    void Visit(V& v) {
        v.Field("titleKey", titleKey);
        v.Field("textTitle", textTitle);
        v.Method("UpdateLanguage", &MenuPageRoot::UpdateLanguage);
        v.Method("ButtonHomeClick", &MenuPageRoot::ButtonHomeClick);
    }

    void OnEnable() override;
    void Update() override;
    void UpdateLanguage();
    void ButtonHomeClick();

  private:
    int shownFrame_ = -1;
};

}  // namespace game

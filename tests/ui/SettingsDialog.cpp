// Building and filling the sample settings dialog.
#include "tests/ui/SettingsDialog.h"

#include "engine/content/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/text/LanguageData.h"

namespace fl::testing {

namespace {

// Builds a settings dialog as a tree of UI objects and then writes one language into it. Build
// creates every object once and keeps pointers to the parts that change; Fill uses those pointers
// to set strings, font, flag and row anchors, so it needs a dialog that Build returned. The two
// are tied together by row position: row 0 is the language with its flag, row 4 has plain text,
// and row 5 holds the slider and has no value text. Fill sets both the mirrored and the normal
// layout outright, so it can be called again for another language.
constexpr Color kInk{0x2B / 255.0f, 0x2D / 255.0f, 0x42 / 255.0f, 1};
// The order here is the row order, and the keys also become the row objects' names. Build and Fill
// pair this list with kValueKeys by index and test for rows 0, 4 and 5, so moving or adding a key
// means changing those tests, the value list and the loop bounds of 8 together.
const char* const kLabelKeys[] = {"menuLanguage",  "menuBGMusic",     "menuActionSound", "menuLevelEffect",
                                  "menuSkyEffect", "menuSensitivity", "menuCompititor",  "menuCurvedWorld"};
// Value shown per row on a fresh install (the sensitivity row has the slider instead).
const char* const kValueKeys[] = {nullptr,   "menuOn", "menuOn",      "menuHigh",
                                  "menuOff", nullptr,  "menuCountry", "menuOn"};

// With equal anchors, size is the rectangle's own size. With stretched anchors it is added to the
// anchored span, so negative numbers are insets: {-48, -200} inside the 440 by 680 panel gives 392
// by 480.
ui::RectTransform* Place(GameObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 size = {0, 0}, Vec2 pos = {0, 0},
                         Vec2 pivot = {0.5f, 0.5f}) {
    auto* r = o->GetComponent<ui::RectTransform>();
    if (!r) r = o->AddComponent<ui::RectTransform>();
    r->SetAnchors(anchorMin, anchorMax);
    r->sizeDelta = size;
    r->anchoredPosition = pos;
    r->pivot = pivot;
    return r;
}

// The part after '#' picks one region of the atlas. Sliced is the default because panels and
// buttons are stretched; icons that keep their proportions pass Simple.
ui::Image* AddSprite(GameObject* o, const char* sprite, ui::ImageType type = ui::ImageType::Sliced) {
    auto* image = o->AddComponent<ui::Image>();
    image->sprite = Assets::Load<ui::Sprite>(std::string("ui/atlas.json#") + sprite);
    image->type = type;
    return image;
}

// The size is an upper limit: best fit may go down to 10 when a translation is long, so callers
// pass at least 10. Texts ignore raycasts so that a press on a caption reaches the button behind
// it.
ui::Text* AddText(GameObject* o, int size, Color color, TextAnchor alignment) {
    auto* t = o->AddComponent<ui::Text>();
    t->fontSize = size;
    t->color = color;
    t->alignment = alignment;
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = size;
    t->raycastTarget = false;
    return t;
}

}  // namespace

// The world creates the objects and the returned struct only points at them, so it must not be
// used after they are gone. Texts stay without strings and fonts until Fill runs.
SettingsDialog SettingsDialog::Build(World& world) {
    SettingsDialog d;
    d.root = world.CreateGameObject("SettingsDialog");
    d.root->AddComponent<ui::Canvas>();
    GameObject* dim = world.CreateGameObject("Dim", d.root);
    Place(dim, {0, 0}, {1, 1});
    dim->AddComponent<ui::Image>()->color = {0, 0, 0.1f, 0.45f};
    d.panel = world.CreateGameObject("Panel", d.root);
    Place(d.panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {440, 680});
    AddSprite(d.panel, "panel");
    GameObject* header = world.CreateGameObject("Header", d.panel);
    // The pivot on the top edge makes the -8 a gap below the panel's top; the width is 440 - 16 =
    // 424, or 8 free on each side.
    Place(header, {0, 1}, {1, 1}, {-16, 72}, {0, -8}, {0.5f, 1});
    AddSprite(header, "panel_header");
    GameObject* title = world.CreateGameObject("Title", header);
    Place(title, {0, 0}, {1, 1}, {-120, -12}, {0, 4});
    d.title = AddText(title, 34, {1, 1, 1, 1}, TextAnchor::MiddleCenter);
    GameObject* close = world.CreateGameObject("Close", header);
    Place(close, {1, 0.5f}, {1, 0.5f}, {52, 52}, {-36, 4});
    AddSprite(close, "button_red");
    close->AddComponent<ui::Button>();
    GameObject* cross = world.CreateGameObject("Cross", close);
    Place(cross, {0.5f, 0.5f}, {0.5f, 0.5f}, {28, 28}, {0, 2});
    AddSprite(cross, "ui_close", ui::ImageType::Simple)->raycastTarget = false;

    GameObject* rows = world.CreateGameObject("Rows", d.panel);
    // The 480 units of height hold the rows: 8 * 52 plus 7 gaps of 8 is 472. A ninth row would not
    // fit without changing these numbers.
    Place(rows, {0, 0}, {1, 1}, {-48, -200}, {0, -10});
    auto* group = rows->AddComponent<ui::VerticalLayoutGroup>();
    group->spacing = 8;
    group->childForceExpandHeight = false;
    for (int i = 0; i < 8; ++i) {
        GameObject* row = world.CreateGameObject(kLabelKeys[i], rows);
        Place(row, {0, 1}, {0, 1});
        row->AddComponent<ui::LayoutElement>()->preferredHeight = 52;
        GameObject* label = world.CreateGameObject("Label", row);
        // The label ends at 56% and the value starts at 60%, which leaves a gap of 4% of the row.
        // Fill repeats these fractions when it mirrors them.
        Place(label, {0, 0}, {0.56f, 1});
        d.labels.push_back(AddText(label, 20, kInk, TextAnchor::MiddleLeft));
        GameObject* value = world.CreateGameObject("Value", row);
        Place(value, {0.6f, 0.08f}, {1, 0.92f});
        if (i == 5) {
            AddSprite(value, "progress_back");
            GameObject* fill = world.CreateGameObject("Fill", value);
            Place(fill, {0, 0}, {0, 1});
            AddSprite(fill, "progress_fill");
            GameObject* area = world.CreateGameObject("HandleArea", value);
            // The handle's centre travels in an area 12 units short of the bar at both ends.
            Place(area, {0, 0}, {1, 1}, {-24, 0});
            GameObject* handle = world.CreateGameObject("Handle", area);
            Place(handle, {0, 0.5f}, {0, 0.5f}, {34, 34});
            AddSprite(handle, "slider_handle", ui::ImageType::Simple);
            d.slider = value->AddComponent<ui::Slider>();
            d.slider->fillRect = fill->GetComponent<ui::RectTransform>();
            d.slider->handleRect = handle->GetComponent<ui::RectTransform>();
            d.slider->SetValueWithoutNotify(0.6f);
            continue;
        }
        // Row 4 gets neither a sprite nor a button, which is why its caption below is dark ink
        // instead of white.
        if (i != 4) {
            AddSprite(value, i == 0 ? "button_blue" : "button_green");
            value->AddComponent<ui::Button>();
        }
        GameObject* caption = world.CreateGameObject("Text", value);
        // In the language row the caption moves 20 to the right to make room for the flag, which
        // covers 9 to 51 units from the left edge.
        Place(caption, {0, 0}, {1, 1}, {-16, -8}, {i == 0 ? 20.0f : 0.0f, 2});
        d.values.push_back(AddText(caption, 22, i == 4 ? kInk : Color{1, 1, 1, 1}, TextAnchor::MiddleCenter));
        if (i == 0) {
            GameObject* flag = world.CreateGameObject("Flag", value);
            Place(flag, {0, 0.5f}, {0, 0.5f}, {42, 28}, {30, 2});
            d.flag = AddSprite(flag, "flag_EN", ui::ImageType::Simple);
        }
    }
    const char* buttonSprites[] = {"button_blue", "button_red"};
    for (int i = 0; i < 2; ++i) {
        GameObject* b = world.CreateGameObject(i == 0 ? "PrivacyPolicy" : "QuitGame", d.panel);
        // Centres at -100 and 100 with a width of 190 leave a gap of 10 between the two buttons.
        Place(b, {0.5f, 0}, {0.5f, 0}, {190, 56}, {i == 0 ? -100.0f : 100.0f, 40}, {0.5f, 0});
        AddSprite(b, buttonSprites[i]);
        b->AddComponent<ui::Button>();
        GameObject* caption = world.CreateGameObject("Text", b);
        Place(caption, {0, 0}, {1, 1}, {-20, -10}, {0, 3});
        d.buttons.push_back(AddText(caption, 20, {1, 1, 1, 1}, TextAnchor::MiddleCenter));
    }
    return d;
}

// The language is an index into the fonts, the language codes and the texts of each row alike. It
// is not checked here, so it must be valid for all of them.
void SettingsDialog::Fill(int language) {
    const LanguageData& data = LanguageData::Get();
    const auto& fontA = data.fontA[size_t(language)];
    const bool rtl = data.languages[size_t(language)] == "SA";
    auto set = [&](ui::Text* t, const std::string& text) {
        t->text = text;
        t->font = fontA;
    };
    set(title, data.Row("menuSetting").texts[size_t(language)]);
    // Counts value texts apart from rows, because the slider row has none: row 6 writes values[5].
    size_t v = 0;
    for (int i = 0; i < 8; ++i) {
        set(labels[size_t(i)], data.Row(kLabelKeys[i]).texts[size_t(language)]);
        // Mirrored rows for right-to-left: label on the right, value on the left.
        auto* label = labels[size_t(i)]->gameObject().GetComponent<ui::RectTransform>();
        label->SetAnchors(rtl ? Vec2(0.44f, 0) : Vec2(0, 0), rtl ? Vec2(1, 1) : Vec2(0.56f, 1));
        labels[size_t(i)]->alignment = rtl ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft;
        // The value is found by its object name under the label's parent, so the name "Value"
        // given in Build has to stay.
        GameObject* row = labels[size_t(i)]->gameObject().parent();
        auto* value = row->FindChild("Value")->GetComponent<ui::RectTransform>();
        value->SetAnchors(rtl ? Vec2(0, 0.08f) : Vec2(0.6f, 0.08f), rtl ? Vec2(0.4f, 0.92f) : Vec2(1, 0.92f));
        // Comes after the anchors are set, so the slider is mirrored too although it has no text
        // to fill.
        if (i == 5) continue;
        set(values[v],
            i == 0 ? data.languages[size_t(language)] : data.Row(kValueKeys[i]).texts[size_t(language)]);
        ++v;
    }
    flag->sprite = Assets::Load<ui::Sprite>("ui/atlas.json#flag_" + data.languages[size_t(language)]);
    set(buttons[0], data.Row("menuPrivacyPolicy").texts[size_t(language)]);
    set(buttons[1], data.Row("menuQuitGame").texts[size_t(language)]);
}

// The order is title, labels, values, buttons: 1 + 8 + 7 + 2 = 18 texts after Build.
std::vector<ui::Text*> SettingsDialog::AllTexts() const {
    std::vector<ui::Text*> all{title};
    all.insert(all.end(), labels.begin(), labels.end());
    all.insert(all.end(), values.begin(), values.end());
    all.insert(all.end(), buttons.begin(), buttons.end());
    return all;
}

}  // namespace fl::testing

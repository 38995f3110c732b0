// White interface icons (tinted by the Image colour): pause, play, home, settings, close, back,
// music, sound, lock, check, star, share. 96 x 96.
#include <cmath>
#include <numbers>

#include "tools/atlasgen/SpriteSet.h"

namespace atlasgen {

using namespace palette;

namespace {

// Draws single-colour icons on a transparent 96 x 96 picture, all in opaque white so that a tint
// can colour them. AddInterfaceIcons pairs each name with a draw function and appends them as
// SpriteDefs; the functions share nothing but this colour. Since overlapping shapes have the same
// opaque colour, their joins don't show. Painting can only add coverage, so an opening has to be
// left out of the shapes, not cut afterwards.
const Rgba kIcon = kWhite;

void Pause(Painter& p, const DrawContext&) {
    p.RoundRect({24, 18}, {42, 78}, 5, kIcon);
    p.RoundRect({54, 18}, {72, 78}, 5, kIcon);
}

void Play(Painter& p, const DrawContext&) {
    // The box around the triangle is centred on x = 54, but its centre of mass is at 46, close to
    // the middle of the picture.
    p.Polygon({{30, 16}, {78, 48}, {30, 80}}, kIcon);
}

void Home(Painter& p, const DrawContext&) {
    // A single outline that steps up around the doorway, x 40 to 56 from y 60 down, which keeps
    // the door transparent.
    p.Polygon({{48, 12},
               {86, 46},
               {76, 46},
               {76, 82},
               {56, 82},
               {56, 60},
               {40, 60},
               {40, 82},
               {20, 82},
               {20, 46},
               {10, 46}},
              kIcon);
}

void Settings(Painter& p, const DrawContext&) {
    std::vector<Vec2> gear;
    const Vec2 c(48, 48);
    for (int i = 0; i < 32; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * float(i) / 32;
        // Points come in pairs: i = 0 and 1 lie at 38, 2 and 3 at 29, and so on. The loop below
        // steps by 4 and so starts at each outer pair.
        const float r = (i / 2) % 2 == 0 ? 38.0f : 29.0f;  // eight teeth
        gear.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    // Teeth outside, a ring inside: the middle stays see-through.
    for (size_t i = 0; i < gear.size(); i += 4)
        p.Polygon({c + (gear[i] - c) * 0.8f, gear[i], gear[(i + 1) % gear.size()],
                   c + (gear[(i + 1) % gear.size()] - c) * 0.8f},
                  kIcon);
    // The teeth start at 0.8 x 38 = 30.4 from the centre, so an outer radius of 31 overlaps their
    // roots and leaves no gap.
    p.Ring(c, 12, 31, kIcon);
}

void Close(Painter& p, const DrawContext&) {
    p.Line({24, 24}, {72, 72}, 14, kIcon);
    p.Line({72, 24}, {24, 72}, 14, kIcon);
}

void Back(Painter& p, const DrawContext&) {
    p.Polygon({{14, 48}, {46, 18}, {46, 36}, {82, 36}, {82, 60}, {46, 60}, {46, 78}}, kIcon);
}

void Music(Painter& p, const DrawContext&) {
    p.Ellipse({32, 72}, {14, 11}, kIcon);
    p.Ellipse({70, 62}, {14, 11}, kIcon);
    // Both stems are 6 wide and end at the height of the note heads' centres, flush with their
    // right edges at x = 46 and 84.
    p.Polygon({{40, 72}, {40, 22}, {84, 12}, {84, 62}, {78, 62}, {78, 30}, {46, 37}, {46, 72}}, kIcon);
}

void Sound(Painter& p, const DrawContext&) {
    p.Polygon({{12, 36}, {30, 36}, {52, 16}, {52, 80}, {30, 60}, {12, 60}}, kIcon);
    p.Line({64, 36}, {68, 48}, 6, kIcon);
    p.Line({68, 48}, {64, 60}, 6, kIcon);
    p.Line({76, 24}, {84, 48}, 6, kIcon);
    p.Line({84, 48}, {76, 72}, 6, kIcon);
}

void Lock(Painter& p, const DrawContext&) {
    p.Ring({48, 40}, 14, 24, kIcon);
    // The body hides the ring from y = 42 down, leaving only the upper arc as the shackle.
    p.RoundRect({18, 42}, {78, 86}, 8, kIcon);
}

void Check(Painter& p, const DrawContext&) {
    p.Line({18, 50}, {40, 72}, 14, kIcon);
    p.Line({40, 72}, {80, 26}, 14, kIcon);
}

void StarIcon(Painter& p, const DrawContext&) {
    p.Star({48, 50}, 42, 18, 5, 0, kIcon);
}

void Share(Painter& p, const DrawContext&) {
    p.Line({26, 48}, {70, 24}, 7, kIcon);
    p.Line({26, 48}, {70, 72}, 7, kIcon);
    p.Circle({26, 48}, 13, kIcon);
    p.Circle({70, 24}, 13, kIcon);
    p.Circle({70, 72}, 13, kIcon);
}

}  // namespace

void AddInterfaceIcons(std::vector<SpriteDef>& out) {
    // Naming the pair type turns the functions into plain pointers, so all entries have one type.
    for (auto [name, draw] :
         std::initializer_list<std::pair<const char*, void (*)(Painter&, const DrawContext&)>>{
             {"ui_pause", Pause},
             {"ui_play", Play},
             {"ui_home", Home},
             {"ui_settings", Settings},
             {"ui_close", Close},
             {"ui_back", Back},
             {"ui_music", Music},
             {"ui_sound", Sound},
             {"ui_lock", Lock},
             {"ui_check", Check},
             {"ui_star", StarIcon},
             {"ui_share", Share}})
        out.push_back({name, 96, 96, {}, draw});
}

}  // namespace atlasgen

// Simple flags for every country code of content/language/countries.json, drawn from the
// descriptions in country_flags.txt (its header explains the drawing words) as "country_XX" sprites.
// A code without a description, or a description atlasgen cannot read, stops the generator.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tools/atlasgen/SpriteSet.h"

namespace atlasgen {

namespace {

// Turns the lines of a text file into small flag sprites, one for each listed country.
// ReadDrawings parses each line into steps, a drawing word with its arguments; AddCountryFlags
// matches them with the country codes and adds a sprite whose draw function runs the steps later
// through FlagPainter. Steps paint over one another in order, so backgrounds come first. Positions
// are fractions of the flag's width and height, with y growing downwards. Any error goes through
// Fail, which ends the program.
constexpr int kWidth = 42, kHeight = 28;  // shown at about this many screen pixels in a list row

// Never returns, so callers need no fallback value after it, and code below a failed check can
// rely on the check.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "atlasgen: %s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

// Names are tried first, then '#' with exactly six digits, such as "#D52B1E". The where text goes
// only into the error message.
Rgba Colour(const std::string& name, const std::string& where) {
    static const std::map<std::string, uint32_t> named = {
        {"r", 0xD52B1E},  {"dr", 0xA51931}, {"m", 0x8D1B3D},  {"o", 0xFF8200},  {"y", 0xFCD116},
        {"g", 0x009A44},  {"dg", 0x006233}, {"lb", 0x6CACE4}, {"sb", 0x0072C6}, {"b", 0x0038A8},
        {"nb", 0x012169}, {"w", 0xFFFFFF},  {"k", 0x111111}};
    if (const auto it = named.find(name); it != named.end()) return Rgba::Hex(it->second);
    if (name.size() == 7 && name[0] == '#') {
        char* end = nullptr;
        const unsigned long rgb = std::strtoul(name.c_str() + 1, &end, 16);
        // Parsing stops at the first character that is not a hex digit, so anything left over, as
        // in "#12G456", means no colour.
        if (end && *end == '\0') return Rgba::Hex(uint32_t(rgb));
    }
    Fail(where, "no colour '" + name + "'");
}

// One drawing word with its arguments.
struct Step {
    // Empty while no word has been read for this step; ReadDrawings uses that to tell the word
    // from its arguments.
    std::string op;
    std::vector<std::string> args;
};
using Drawing = std::vector<Step>;

// The union flag, filling a painter of its own (so its diagonals stop at its box).
Painter UnionFlag(int w, int h) {
    Painter p(w, h);
    const Rgba blue = Rgba::Hex(0x012169), red = Rgba::Hex(0xC8102E), white = Rgba::Hex(0xFFFFFF);
    // All widths follow from t, a fifth of the height. At 14 pixels high t is 2.8, the red
    // diagonals are 1.12 thick, the white cross 4.76 and the red cross 2.8.
    const float fw = float(w), fh = float(h), t = fh / 5.0f;
    p.RoundRect({0, 0}, {fw, fh}, 0, blue);
    // The order matters: red goes on the white diagonals, then the white cross covers them in the
    // middle, and the red cross comes last.
    p.Line({0, 0}, {fw, fh}, t, white);
    p.Line({fw, 0}, {0, fh}, t, white);
    p.Line({0, 0}, {fw, fh}, t / 2.5f, red);
    p.Line({fw, 0}, {0, fh}, t / 2.5f, red);
    p.RoundRect({0, fh / 2 - t * 0.85f}, {fw, fh / 2 + t * 0.85f}, 0, white);
    p.RoundRect({fw / 2 - t * 0.85f, 0}, {fw / 2 + t * 0.85f, fh}, 0, white);
    p.RoundRect({0, fh / 2 - t * 0.5f}, {fw, fh / 2 + t * 0.5f}, 0, red);
    p.RoundRect({fw / 2 - t * 0.5f, 0}, {fw / 2 + t * 0.5f, fh}, 0, red);
    return p;
}

class FlagPainter {
  public:
    FlagPainter(Painter& p, std::string where) : p_(p), where_(std::move(where)) {}

    // Paints the steps in order. "like" paints another code's whole drawing at that point, so
    // steps after it can add to a shared design.
    void Run(const Drawing& drawing, const std::map<std::string, Drawing>& all, int depth = 0) {
        for (const Step& s : drawing) {
            // Need, Num and Col read the current step's arguments through this pointer, so it has
            // to be set before any of them runs.
            args_ = &s.args;
            if (s.op == "like") {
                Need(1);
                const auto it = all.find(s.args[0]);
                // A chain may have three "like" steps, at depths 0, 1 and 2; a fourth fails. This
                // also stops codes that refer to each other in a circle.
                if (it == all.end() || depth > 2) Fail(where_, "'like' names no drawn code: " + s.args[0]);
                Run(it->second, all, depth + 1);
                // The nested Run left the pointer on the other drawing's arguments.
                args_ = &s.args;
            } else {
                Draw(s.op);
            }
        }
    }

  private:
    void Need(size_t n) const {
        if (args_->size() < n) Fail(where_, "too few arguments");
    }
    // Checks that the argument exists and that all of it is a number, so "0.5x" is an error and
    // not 0.5.
    float Num(size_t i) const {
        Need(i + 1);
        char* end = nullptr;
        const float v = std::strtof((*args_)[i].c_str(), &end);
        if (!end || *end != '\0') Fail(where_, "not a number: " + (*args_)[i]);
        return v;
    }
    Rgba Col(size_t i) const {
        Need(i + 1);
        return Colour((*args_)[i], where_);
    }
    // Fractions of each side become pixels: (0.5, 0.5) is (21, 14). Len measures both directions
    // by the height, which keeps circles round: 0.25 is 7 pixels.
    Vec2 At(float x, float y) const { return {x * kWidth, y * kHeight}; }
    float Len(float r) const { return r * kHeight; }

    // Splits the flag into bands side by side or stacked, equal or by weight. Stacked bands "1:r
    // 2:w 1:r" have a total of 4 and meet at a quarter and three quarters, which is y = 7 and y =
    // 21.
    void Bands(bool vertical, bool weighted) {
        std::vector<std::pair<float, Rgba>> bands;
        float total = 0;
        for (size_t i = 0; i < args_->size(); ++i) {
            float weight = 1;
            std::string colour = (*args_)[i];
            if (weighted) {
                const auto colon = colour.find(':');
                if (colon == std::string::npos) Fail(where_, "a weighted band needs N:COLOUR");
                weight = std::strtof(colour.substr(0, colon).c_str(), nullptr);
                colour = colour.substr(colon + 1);
            }
            bands.push_back({weight, Colour(colour, where_)});
            total += weight;
        }
        // Also protects the divisions by total below.
        if (bands.empty() || total <= 0) Fail(where_, "bands without colours");
        float at = 0;
        for (const auto& [weight, colour] : bands) {
            // Both ends come from the same running sum, so a band starts where the one before
            // ended.
            const float from = at / total, to = (at + weight) / total;
            if (vertical)
                p_.RoundRect(At(from, 0), At(to, 1), 0, colour);
            else
                p_.RoundRect(At(0, from), At(1, to), 0, colour);
            at += weight;
        }
    }

    void Draw(const std::string& op) {
        if (op == "field") {
            p_.RoundRect({0, 0}, {kWidth, kHeight}, 0, Col(0));
        } else if (op == "h" || op == "v" || op == "hw" || op == "vw") {
            // The first letter gives the direction, and a second letter means weighted bands.
            Bands(op[0] == 'v', op.size() == 2);
        } else if (op == "stripes") {
            // The first colour takes the even stripes, so with an odd count it is both the first
            // and the last.
            const Rgba a = Col(0), b = Col(1);
            const int n = int(Num(2));
            for (int i = 0; i < n; ++i)
                p_.RoundRect(At(0, float(i) / float(n)), At(1, float(i + 1) / float(n)), 0, i % 2 ? b : a);
        } else if (op == "nordic") {
            // The cross is 5.6 pixels thick, and its upright stands at 36% of the width, left of
            // the middle.
            const float t = Len(0.2f), x = kWidth * 0.36f, y = kHeight * 0.5f;
            p_.RoundRect({0, y - t / 2}, {kWidth, y + t / 2}, 0, Col(0));
            p_.RoundRect({x - t / 2, 0}, {x + t / 2, kHeight}, 0, Col(0));
            // A second colour is optional and paints a cross of half the thickness on top.
            if (args_->size() > 1) {
                const float i = t * 0.5f;
                p_.RoundRect({0, y - i / 2}, {kWidth, y + i / 2}, 0, Col(1));
                p_.RoundRect({x - i / 2, 0}, {x + i / 2, kHeight}, 0, Col(1));
            }
        } else if (op == "cross") {
            const float t = Len(Num(1));
            p_.RoundRect({0, kHeight / 2.0f - t / 2}, {kWidth, kHeight / 2.0f + t / 2}, 0, Col(0));
            p_.RoundRect({kWidth / 2.0f - t / 2, 0}, {kWidth / 2.0f + t / 2, kHeight}, 0, Col(0));
        } else if (op == "saltire") {
            const float t = Len(Num(1));
            p_.Polygon(Band({0, 0}, {kWidth, kHeight}, t), Col(0));
            p_.Polygon(Band({kWidth, 0}, {0, kHeight}, t), Col(0));
        } else if (op == "diag") {
            // Runs from bottom left to top right unless the third argument is "rev".
            const bool rev = args_->size() > 2 && (*args_)[2] == "rev";
            const float t = Len(Num(1));
            if (rev)
                p_.Polygon(Band({0, 0}, {kWidth, kHeight}, t), Col(0));
            else
                p_.Polygon(Band({0, kHeight}, {kWidth, 0}, t), Col(0));
        } else if (op == "tri") {
            p_.Polygon({{0, 0}, At(Num(1), 0.5f), {0, kHeight}}, Col(0));
        } else if (op == "serrate") {
            // The edge starts at x, and each of the n teeth reaches out to x + d and back. With n
            // = 2 the tips are at a quarter and three quarters of the height.
            const float x = Num(1), d = Num(3);
            const int n = int(Num(2));
            std::vector<Vec2> pts = {{0, 0}, At(x, 0)};
            for (int i = 0; i < n; ++i) {
                pts.push_back(At(x + d, (float(i) + 0.5f) / float(n)));
                pts.push_back(At(x, float(i + 1) / float(n)));
            }
            pts.push_back({0, kHeight});
            p_.Polygon(pts, Col(0));
        } else if (op == "rect") {
            p_.RoundRect(At(Num(1), Num(2)), At(Num(3), Num(4)), 0, Col(0));
        } else if (op == "poly") {
            // One colour plus pairs of coordinates is always an odd count, and three points make 7
            // the smallest.
            if (args_->size() < 7 || args_->size() % 2 == 0)
                Fail(where_, "poly needs a colour and 3+ points");
            std::vector<Vec2> pts;
            for (size_t i = 1; i + 1 < args_->size(); i += 2) pts.push_back(At(Num(i), Num(i + 1)));
            p_.Polygon(pts, Col(0));
        } else if (op == "disc") {
            p_.Circle(At(Num(1), Num(2)), Len(Num(3)), Col(0));
        } else if (op == "ring") {
            p_.Ring(At(Num(1), Num(2)), Len(Num(3)), Len(Num(4)), Col(0));
        } else if (op == "half") {
            Need(5);
            const Vec2 c = At(Num(1), Num(2));
            // Since y grows downwards, the minus sign gives the upper half. Any word other than
            // "top" gives the lower one.
            const float r = Len(Num(3)), sign = (*args_)[4] == "top" ? -1.0f : 1.0f;
            std::vector<Vec2> pts;
            for (int i = 0; i <= 32; ++i) {
                const float a = std::numbers::pi_v<float> * float(i) / 32.0f;
                pts.push_back(c + Vec2(std::cos(a) * r, sign * std::sin(a) * r));
            }
            p_.Polygon(pts, Col(0));
        } else if (op == "star") {
            // Without the optional arguments the star has 5 points and an inner radius of 0.4
            // times the outer.
            const int points = args_->size() > 4 ? int(Num(4)) : 5;
            const float inner = args_->size() > 5 ? Num(5) : 0.4f;
            const float r = Len(Num(3));
            p_.Star(At(Num(1), Num(2)), r, r * inner, points, 0, Col(0));
        } else if (op == "crescent") {
            const Vec2 c = At(Num(2), Num(3));
            const float r = Len(Num(4));
            p_.Circle(c, r, Col(0));
            // The second disc covers part of the first, so its colour should be that of the
            // background. The offset is in radii: with r = 7, an offset of 0.25 shifts it by 1.75
            // pixels, and its radius is 5.74.
            p_.Circle(c + Vec2(Num(5), Num(6)) * r, r * 0.82f, Col(1));
        } else if (op == "union") {
            // A painter needs whole pixels, so the size is rounded: half of each side gives 21 by
            // 14. It is pasted in the top left corner.
            const int w = int(std::lround(Num(0) * kWidth)), h = int(std::lround(Num(1) * kHeight));
            p_.Paste(UnionFlag(w, h), 0, 0);
        } else {
            Fail(where_, "no drawing word '" + op + "'");
        }
    }

    // A band of thickness t along the line from a to b, reaching past both ends (cut by the flag).
    static std::vector<Vec2> Band(Vec2 a, Vec2 b, float t) {
        // d points along the line and n across it by half the thickness. Moving both ends out by t
        // makes the band fill the flag's corners, where a square end would leave gaps. The two
        // points must differ.
        const Vec2 d = glm::normalize(b - a), n = Vec2(-d.y, d.x) * (t / 2);
        const Vec2 a2 = a - d * t, b2 = b + d * t;
        return {a2 + n, b2 + n, b2 - n, a2 - n};
    }

    Painter& p_;
    std::string where_;
    // Points into the step being run, so it is meaningful only during Run.
    const std::vector<std::string>* args_ = nullptr;
};

std::map<std::string, Drawing> ReadDrawings(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) Fail(file.string(), "cannot read");
    std::map<std::string, Drawing> drawings;
    std::string line;
    // Counts skipped lines too, so the number in an error message matches the file.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = file.filename().string() + ":" + std::to_string(number);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string code;
        words >> code;
        // Starts with one empty step, so the first word after the code becomes its op. "XX field w
        // | disc r 0.5 0.5 0.3" gives two steps, the second with four arguments.
        Drawing drawing(1);
        for (std::string word; words >> word;) {
            if (word == "|") {
                drawing.emplace_back();
            } else if (drawing.back().op.empty()) {
                drawing.back().op = word;
            } else {
                drawing.back().args.push_back(word);
            }
        }
        // Looks at the first step only. An empty step after a later '|' gets through here and
        // fails in Draw, as an unknown word.
        if (drawing.front().op.empty()) Fail(where, "no drawing for " + code);
        // emplace does not replace an existing entry, so a second line for the same code is
        // reported instead of being dropped.
        if (!drawings.emplace(code, std::move(drawing)).second) Fail(where, code + " is described twice");
    }
    return drawings;
}

}  // namespace

void AddCountryFlags(std::vector<SpriteDef>& out) {
    const std::filesystem::path countriesFile =
        std::filesystem::path(FL_SOURCE_CONTENT_DIR) / "language" / "countries.json";
    std::ifstream in(countriesFile);
    if (!in) Fail(countriesFile.string(), "cannot read (tools/countrygen/make_countries.py writes it)");
    // With exceptions switched off, broken JSON gives a discarded value. That is not an object, so
    // the next check catches it as well.
    const nlohmann::json countries = nlohmann::json::parse(in, nullptr, false);
    if (!countries.is_object() || !countries.contains("countries"))
        Fail(countriesFile.string(), "not a country list");
    const std::filesystem::path flagsFile = std::filesystem::path(FL_ATLASGEN_DIR) / "country_flags.txt";
    // The draw functions run after this function has returned, so each holds a share of the map.
    // They need all of it, because "like" may look up any code.
    const auto drawings = std::make_shared<const std::map<std::string, Drawing>>(ReadDrawings(flagsFile));
    for (const auto& country : countries["countries"]) {
        const std::string code = country.value("code", "");
        const auto it = drawings->find(code);
        if (it == drawings->end()) Fail(flagsFile.string(), "no flag for " + code);
        // Stays valid as long as the map does, since map entries do not move and this map is
        // const.
        const Drawing* drawing = &it->second;
        out.push_back({"country_" + code,
                       kWidth,
                       kHeight,
                       {},
                       [drawings, drawing, code](Painter& p, const DrawContext&) {
                           FlagPainter(p, "flag " + code).Run(*drawing, *drawings);
                           // A faint edge, so a white flag still shows its shape on a white panel.
                           const Rgba edge = Rgba::Hex(0x000000, 60);
                           // The side strips leave out the top and bottom rows, so the half
                           // transparent black is not laid twice over the corners.
                           p.RoundRect({0, 0}, {kWidth, 1}, 0, edge);
                           p.RoundRect({0, kHeight - 1}, {kWidth, kHeight}, 0, edge);
                           p.RoundRect({0, 1}, {1, kHeight - 1}, 0, edge);
                           p.RoundRect({kWidth - 1, 1}, {kWidth, kHeight - 1}, 0, edge);
                       }});
    }
}

}  // namespace atlasgen

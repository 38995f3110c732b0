// bench_ui: the text and UI costs a player feels.
//  - Shaping and layout of all 164 texts in one language (wrapped at 400 units, 24 px), per language,
//    and of the whole table in all eleven languages; cold (shape cache emptied first: every line
//    goes through libraqm) and warm (lines shaped before come from the cache).
//  - One frame of a screen of 200 text elements that are already shaped (layout, pointer routing,
//    batching; counting renderer), with steady texts, with colours changing every frame (quads
//    rebuilt, nothing shaped), and with every text changing every frame (all shaped again).
#include <benchmark/benchmark.h>

#include "engine/app/AllocCounter.h"
#include "engine/app/AppConfig.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/text/RichText.h"
#include "engine/text/ShapeCache.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiSystem.h"
#include "tests/text/LanguageData.h"

namespace {

using fl::testing::LanguageData;

// The table's texts of one language, parsed once (parsing is not what is measured).
std::vector<fl::StyledText> Parsed(int language) {
    std::vector<fl::StyledText> out;
    for (const auto& row : LanguageData::Get().rows) {
        out.emplace_back();
        fl::RichText::Parse(row.texts[size_t(language)], true, out.back());
    }
    return out;
}

fl::TextLayoutSettings Paragraph() {
    fl::TextLayoutSettings s;
    s.fontSize = 24;
    s.rectSize = {400, 600};
    return s;
}

void BM_ShapeAndLayOneLanguage(benchmark::State& state) {
    const int language = int(state.range(0));
    const bool cold = state.range(1) == 0;
    const auto texts = Parsed(language);
    const fl::Font& font = *LanguageData::Get().fontB[size_t(language)];
    fl::TextLayout layout;
    size_t glyphs = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            fl::ShapeCache::Shared().Clear();
            state.ResumeTiming();
        }
        for (const auto& t : texts) {
            layout.Build(font, t.text, Paragraph());
            glyphs += layout.glyphs().size();
        }
    }
    state.SetLabel(LanguageData::Get().languages[size_t(language)] + (cold ? " cold" : " warm"));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
    state.counters["glyphsPerText"] =
        double(glyphs) / double(std::max<int64_t>(1, int64_t(state.iterations()) * int64_t(texts.size())));
}
BENCHMARK(BM_ShapeAndLayOneLanguage)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 10, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_ShapeAndLayAllLanguages(benchmark::State& state) {
    std::vector<std::vector<fl::StyledText>> all;
    for (int lang = 0; lang < fl::testing::kLanguageCount; ++lang) all.push_back(Parsed(lang));
    fl::TextLayout layout;
    for (auto _ : state) {
        state.PauseTiming();
        fl::ShapeCache::Shared().Clear();
        state.ResumeTiming();
        for (int lang = 0; lang < fl::testing::kLanguageCount; ++lang)
            for (const auto& t : all[size_t(lang)]) {
                layout.Build(*LanguageData::Get().fontB[size_t(lang)], t.text, Paragraph());
                benchmark::DoNotOptimize(layout.glyphs().data());
            }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 164 * 11);
}
BENCHMARK(BM_ShapeAndLayAllLanguages)->Unit(benchmark::kMillisecond);

// A screen of 200 labels in a 10 x 20 grid, texts drawn from every language.
struct TextScreen {
    fl::World world;
    fl::ui::UiSystem* ui = nullptr;
    std::vector<fl::ui::Text*> texts;

    TextScreen() {
        fl::RegisterUiComponents();
        fl::Input::Reset();
        fl::Screen::SetSize(480, 800);
        fl::AppConfig config;
        config.headless = true;
        fl::InstallUi(world, config);
        ui = world.GetSystem<fl::ui::UiSystem>();
        fl::GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<fl::ui::Canvas>();
        const auto& data = LanguageData::Get();
        for (int i = 0; i < 200; ++i) {
            fl::GameObject* o = world.CreateGameObject("Label", canvas);
            auto* r = o->AddComponent<fl::ui::RectTransform>();
            r->SetAnchors({0, 1}, {0, 1});
            r->pivot = {0, 1};
            r->sizeDelta = {46, 38};
            r->anchoredPosition = {float(i % 10) * 48, -float(i / 10) * 40};
            auto* t = o->AddComponent<fl::ui::Text>();
            const int lang = i % fl::testing::kLanguageCount;
            t->text = data.rows[size_t(i % 60)].texts[size_t(lang)];
            t->font = data.fontA[size_t(lang)];
            t->fontSize = 12;
            t->verticalOverflow = fl::ui::VerticalWrapMode::Overflow;
            texts.push_back(t);
        }
        for (int i = 0; i < 3; ++i) Frame();  // shape, rasterise, upload once
    }
    void Frame() {
        fl::Input::BeginFrame();
        world.Tick(1.0 / 60);
    }
    int Shapes() const {
        int n = 0;
        for (auto* t : texts) n += t->shapeCount();
        return n;
    }
};

template <class Change>
void RunFrames(benchmark::State& state, TextScreen& screen, Change change) {
    const int shapesBefore = screen.Shapes();
    uint64_t allocs = 0;
    int64_t frame = 0;
    for (auto _ : state) {
        change(frame);
        const uint64_t before = fl::AllocCounter::Count();
        screen.Frame();
        allocs += fl::AllocCounter::Count() - before;
        ++frame;
    }
    state.counters["shapesPerFrame"] =
        double(screen.Shapes() - shapesBefore) / double(std::max<int64_t>(frame, 1));
    state.counters["allocsPerFrame"] = double(allocs) / double(std::max<int64_t>(frame, 1));
    state.counters["drawCalls"] = screen.ui->lastFrameStats().render.drawCalls;
    state.counters["triangles"] = screen.ui->lastFrameStats().render.triangles;
}

void BM_FrameOf200ShapedTexts(benchmark::State& state) {
    TextScreen screen;
    RunFrames(state, screen, [](int64_t) {});
}
BENCHMARK(BM_FrameOf200ShapedTexts)->Unit(benchmark::kMicrosecond);

void BM_FrameOf200TextsChangingColour(benchmark::State& state) {
    TextScreen screen;
    RunFrames(state, screen, [&](int64_t frame) {
        for (auto* t : screen.texts) t->color.a = 0.5f + 0.5f * float(frame % 2);
    });
}
BENCHMARK(BM_FrameOf200TextsChangingColour)->Unit(benchmark::kMicrosecond);

// Every text changes every frame; cold: none of the new texts was shaped before.
void BM_FrameOf200TextsChangingText(benchmark::State& state) {
    TextScreen screen;
    const bool cold = state.range(0) == 0;
    state.SetLabel(cold ? "cold" : "warm");
    const auto& rows = LanguageData::Get().rows;
    RunFrames(state, screen, [&](int64_t frame) {
        if (cold) fl::ShapeCache::Shared().Clear();
        for (size_t i = 0; i < screen.texts.size(); ++i)
            screen.texts[i]->text = rows[(i + size_t(frame) + 1) % 60].texts[i % fl::testing::kLanguageCount];
    });
}
BENCHMARK(BM_FrameOf200TextsChangingText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

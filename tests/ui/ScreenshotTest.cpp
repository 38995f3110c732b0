// Screenshots of the settings dialog in every language, drawn by the renderer's GL back-end into the
// game's window (offscreen when there is no display) and read back. The PNGs land in the build tree
// (tests/screenshots) for people to look at; the test checks what can be checked in pixels: every
// caption left ink in its box, aligned to the side its language reads from.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/EngineSettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiSystem.h"
#include "tests/text/LanguageData.h"
#include "tests/ui/SettingsDialog.h"

namespace fl {
namespace {

constexpr int kWidth = 480, kHeight = 800;

class GlScreenshotTest : public ::testing::Test {
  protected:
    std::unique_ptr<SdlPlatform> window;
    std::vector<uint8_t> pixels;  // RGBA, top row first

    void SetUp() override {
        if (!std::getenv("DISPLAY")) ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Hold Mesa to the versions the game asks for, so newer features fail here; no shader cache
        // (its writer thread confuses the leak check at exit).
        ::setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
        ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        WindowSettings settings;
        settings.title = "ui screenshots";
        settings.width = kWidth;
        settings.height = kHeight;
        std::string error;
        window = SdlPlatform::Create(settings, error);
        if (!window) GTEST_SKIP() << error;
        ASSERT_EQ(Screen::Width(), kWidth);
        ASSERT_EQ(Screen::Height(), kHeight);
    }

    // The screen as the renderer drew it, top row first.
    void Grab() {
        const Image shot = RenderSystem::Current()->ReadPixels(nullptr, 0, 0, kWidth, kHeight);
        pixels = shot.pixels();
    }
    // Pixel (x, y) counted from the bottom-left, as screen rectangles are.
    const uint8_t* At(int x, int y) const {
        return &pixels[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4];
    }
    bool Near(const uint8_t* p, const Color& c, int tolerance) const {
        const int want[3] = {int(c.r * 255), int(c.g * 255), int(c.b * 255)};
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(p[k]) - want[k]) > tolerance) return false;
        return true;
    }
    // Columns of the text's box holding pixels of its colour: count, leftmost, rightmost.
    struct Ink {
        int pixels = 0, left = 1 << 20, right = -1;
    };
    Ink InkOf(const ui::Text& t) const {
        Ink ink;
        const ui::UiRect r = t.gameObject().GetComponent<ui::RectTransform>()->ScreenRect();
        for (int y = std::max(0, int(r.min.y)); y < std::min(kHeight, int(r.max().y)); ++y)
            for (int x = std::max(0, int(r.min.x)); x < std::min(kWidth, int(r.max().x)); ++x)
                if (Near(At(x, y), t.color, 40)) {
                    ++ink.pixels;
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                }
        return ink;
    }
    void Save(const std::string& name) const {
        std::filesystem::create_directories(FL_SCREENSHOT_DIR);
        const std::string path = std::string(FL_SCREENSHOT_DIR) + "/" + name;
        ASSERT_TRUE(stbi_write_png(path.c_str(), kWidth, kHeight, 4, pixels.data(), kWidth * 4)) << path;
    }
};

TEST_F(GlScreenshotTest, SettingsDialogInEveryLanguage) {
    RegisterUiComponents();
    const auto& data = testing::LanguageData::Get();
    World world;
    EngineSettings settings;
    InstallRender(world, settings, window.get());
    InstallUi(world, settings);
    auto* ui = world.GetSystem<ui::UiSystem>();
    ASSERT_TRUE(ui->drawsThroughRenderer());
    ASSERT_STREQ(RenderSystem::Current()->backend().name(), "gl");
    // A sky-blue screen under the dialog.
    auto* camera = world.CreateGameObject("Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = {0.35f, 0.7f, 0.95f, 1};
    auto dialog = testing::SettingsDialog::Build(world);
    for (int lang = 0; lang < testing::kLanguageCount; ++lang) {
        SCOPED_TRACE(data.languages[size_t(lang)]);
        dialog.Fill(lang);
        world.Tick(1.0 / 60);
        Grab();
        Save("settings_" + data.languages[size_t(lang)] + ".png");
        const bool rtl = data.languages[size_t(lang)] == "SA";
        for (ui::Text* t : dialog.AllTexts()) {
            SCOPED_TRACE(t->text);
            for (const LaidGlyph& g : t->layout().glyphs()) EXPECT_NE(g.glyph, 0u);
            EXPECT_TRUE(t->layout().fits() || t->usedFontSize() == float(t->resizeTextMinSize));
            const Ink ink = InkOf(*t);
            EXPECT_GT(ink.pixels, 15);
        }
        // Labels start at the side their language reads from.
        for (ui::Text* label : dialog.labels) {
            const ui::UiRect r = label->gameObject().GetComponent<ui::RectTransform>()->ScreenRect();
            const Ink ink = InkOf(*label);
            if (rtl)
                EXPECT_NEAR(float(ink.right), r.max().x, 4.0f) << label->text;
            else
                EXPECT_NEAR(float(ink.left), r.min.x, 4.0f) << label->text;
        }
    }
    const auto& stats = ui->lastFrameStats();
    std::printf("ui: %d elements, %d draw calls, %d triangles in the last frame on %s\n", stats.elements,
                stats.render.drawCalls, stats.render.triangles, window->contextDescription().c_str());
}

// A screenshot taken during a frame (the input scripts' kind) shows the frame as the player sees it:
// the interface is drawn after the scene, and must be in the picture.
TEST_F(GlScreenshotTest, AScreenshotHoldsTheInterfaceDrawnOverTheScene) {
    RegisterUiComponents();
    World world;
    EngineSettings settings;
    InstallRender(world, settings, window.get());
    InstallUi(world, settings);
    GameObject* root = world.CreateGameObject("Screen");
    root->AddComponent<ui::Canvas>();
    GameObject* band = world.CreateGameObject("Band", root);
    auto* rect = band->AddComponent<ui::RectTransform>();
    rect->SetAnchors({0, 0.4f}, {1, 0.6f});
    rect->sizeDelta = {0, 0};
    band->AddComponent<ui::Image>()->color = {1, 0, 0, 1};
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fl-ui-shot-" + std::to_string(::getpid()) + ".png");
    RenderSystem::Current()->RequestScreenshot(file.string());
    world.Tick(1.0 / 60);
    Image shot;
    std::string error;
    ASSERT_TRUE(Image::Load(file, shot, error)) << error;
    std::filesystem::remove(file);
    const Rgba8 middle = shot.AtFromBottom(kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.r, 240);
    EXPECT_LT(middle.g, 20);
    EXPECT_LT(middle.b, 20);
}

}  // namespace
}  // namespace fl

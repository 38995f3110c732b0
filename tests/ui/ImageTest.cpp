// Image meshes (filled, radial, sliced), masks and batching, and the batches reaching the renderer.
#include "engine/render/NullBackend.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace fl {
namespace {

float Area(const ui::UiMesh& mesh) {
    float area = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec2 a = mesh.vertices[mesh.indices[i]].position,
                   b = mesh.vertices[mesh.indices[i + 1]].position,
                   c = mesh.vertices[mesh.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

class ImageTest : public testing::UiFixture {
  protected:
    ui::Image* MakeImage(Vec2 size = {100, 100}, GameObject* parent = nullptr, Vec2 position = {0, 0}) {
        GameObject* o = Panel("Image", parent, {{0.5f, 0.5f}, {0.5f, 0.5f}, size, position});
        return o->GetComponent<ui::Image>();
    }
};

struct FillCase {
    ui::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vec4 box;  // expected bounds of the mesh in the element's space: min x, min y, max x, max y
};

class FillTest : public ImageTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, ShowsTheFilledFraction) {
    const FillCase& c = GetParam();
    ui::Image* image = MakeImage({100, 200});
    image->type = ui::ImageType::Filled;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->fillAmount = c.amount;
    Frame();
    const ui::UiMesh& mesh = image->mesh();
    EXPECT_NEAR(Area(mesh), 100 * 200 * c.amount, 0.5f);
    Vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    EXPECT_NEAR(lo.x, c.box.x, 0.01f);
    EXPECT_NEAR(lo.y, c.box.y, 0.01f);
    EXPECT_NEAR(hi.x, c.box.z, 0.01f);
    EXPECT_NEAR(hi.y, c.box.w, 0.01f);
}

using M = ui::FillMethod;
INSTANTIATE_TEST_SUITE_P(Fills, FillTest,
                         ::testing::Values(FillCase{M::Horizontal, 0, true, 0.25f, {-50, -100, -25, 100}},
                                           FillCase{M::Horizontal, 1, true, 0.25f, {25, -100, 50, 100}},
                                           FillCase{M::Vertical, 0, true, 0.5f, {-50, -100, 50, 0}},
                                           FillCase{M::Vertical, 1, true, 0.5f, {-50, 0, 50, 100}},
                                           // A quarter from the top, clockwise: the top-right quadrant.
                                           FillCase{M::Radial360, 2, true, 0.25f, {0, 0, 50, 100}},
                                           FillCase{M::Radial360, 2, false, 0.25f, {-50, 0, 0, 100}},
                                           FillCase{M::Radial360, 0, true, 0.5f, {-50, -100, 0, 100}},
                                           FillCase{M::Radial360, 0, true, 0.125f, {-50, -100, 0, 0}},
                                           FillCase{M::Radial360, 3, true, 1.0f, {-50, -100, 50, 100}}));

TEST_F(ImageTest, EmptyFillDrawsNothing) {
    ui::Image* image = MakeImage();
    image->type = ui::ImageType::Filled;
    image->fillAmount = 0;
    Frame();
    EXPECT_TRUE(image->mesh().indices.empty());
}

TEST_F(ImageTest, SlicedCornersKeepTheirSize) {
    auto texture = std::make_shared<ui::UiTexture>(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
    auto sprite = std::make_shared<ui::Sprite>();
    sprite->texture = texture;
    sprite->pixelSize = {64, 64};
    sprite->border = {16, 16, 16, 16};
    sprite->pixelsPerUnit = 2;  // corners are 8 canvas units
    ui::Image* image = MakeImage({300, 100});
    image->sprite = sprite;
    image->type = ui::ImageType::Sliced;
    Frame();
    const ui::UiMesh& mesh = image->mesh();
    ASSERT_EQ(mesh.vertices.size(), 9u * 4);
    // The bottom-left quad is the corner: 8 x 8 at the rectangle's corner, showing the sprite's
    // bottom-left 16 x 16 pixels.
    EXPECT_EQ(mesh.vertices[0].position, Vec2(-150, -50));
    EXPECT_EQ(mesh.vertices[2].position, Vec2(-142, -42));
    EXPECT_EQ(mesh.vertices[0].uv, Vec2(0, 1));
    EXPECT_EQ(mesh.vertices[2].uv, Vec2(0.25f, 0.75f));
    EXPECT_NEAR(Area(mesh), 300 * 100, 0.01f);
}

TEST_F(ImageTest, MaskClipsAndCullsItsChildren) {
    GameObject* view = Panel("View", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}});
    view->AddComponent<ui::Mask>();
    MakeImage({50, 50}, view, {0, 0});    // inside
    MakeImage({50, 50}, view, {110, 0});  // half outside
    MakeImage({50, 50}, view, {0, 400});  // far outside: not drawn at all
    Frame();
    const auto& stats = ui->lastFrameStats();
    EXPECT_EQ(stats.batch.graphics, 3);  // the view itself and two children
    EXPECT_EQ(stats.batch.culled, 1);
    const auto& batches = ui->drawList().batches;
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_FALSE(batches[0].scissor.enabled());
    EXPECT_EQ(batches[1].scissor, (ui::UiScissor{140, 300, 200, 200}));
    // The clipped part of a child is not a raycast target either.
    ui->Layout();
    EXPECT_GE(ui->layout().Raycast({330, 400}), 0);        // inside the view, on the half-out child
    const int outside = ui->layout().Raycast({355, 400});  // the same child, outside the view
    EXPECT_EQ(outside, -1);
}

TEST_F(ImageTest, NeighboursWithOneTextureShareADrawCall) {
    MakeImage();
    MakeImage();
    Frame();
    EXPECT_EQ(ui->lastFrameStats().render.drawCalls, 1);
    GameObject* label = Element("Label", nullptr);
    label->AddComponent<ui::Text>()->text = "x";
    MakeImage();
    Frame();
    EXPECT_EQ(ui->lastFrameStats().render.drawCalls, 3);  // image, image | text | image
    ui::Image* hidden = MakeImage();
    hidden->color.a = 0;
    Frame();
    EXPECT_EQ(ui->lastFrameStats().render.drawCalls, 3);  // transparent: skipped
}

// With a renderer in the world the UI is its screen pass: each batch is one of the back-end's screen
// draw calls, counted apart from the cameras'.
TEST(UiRendererTest, TheUiDrawsAsTheRenderersScreenPass) {
    RegisterUiComponents();
    Screen::SetSize(480, 800);
    World world;
    EngineSettings settings;
    settings.headless = true;
    InstallRender(world, settings, nullptr);
    InstallUi(world, settings);
    auto* ui = world.GetSystem<ui::UiSystem>();
    auto* renderer = world.GetSystem<RenderSystem>();
    ASSERT_TRUE(ui->drawsThroughRenderer());
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    for (const char* name : {"A", "B"}) {
        GameObject* o = world.CreateGameObject(name, canvas);
        o->AddComponent<ui::RectTransform>()->sizeDelta = {100, 100};
        o->AddComponent<ui::Image>();
    }
    GameObject* label = world.CreateGameObject("Label", canvas);
    label->AddComponent<ui::RectTransform>()->sizeDelta = {100, 100};
    label->AddComponent<ui::Text>()->text = "x";
    world.Tick(1.0 / 60);
    EXPECT_EQ(ui->lastFrameStats().render.drawCalls, 2);  // the images | the text
    EXPECT_EQ(renderer->lastFrameStats().screenPassDrawCalls, 2);
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, 0) << "no camera drew";
    EXPECT_EQ(static_cast<NullBackend&>(renderer->backend()).drawCalls(), 2);
    EXPECT_GT(ui->lastFrameStats().render.textureUploads, 0) << "the glyph atlas went to the back-end";
}

TEST_F(ImageTest, RawImageShowsItsPartOfTheTexture) {
    auto texture = std::make_shared<ui::UiTexture>(4, 4, std::vector<uint8_t>(64, 200));
    GameObject* o = Element("Avatar", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80}});
    auto* raw = o->AddComponent<ui::RawImage>();
    raw->texture = texture;
    raw->uvRect = {0.5f, 0, 0.5f, 0.5f};  // the bottom-right quarter
    Frame();
    const auto& v = raw->mesh().vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].uv, Vec2(0.5f, 1));  // bottom-left corner: rows count from the top
    EXPECT_EQ(v[2].uv, Vec2(1, 0.5f));
    ASSERT_EQ(ui->drawList().batches.size(), 1u);
    EXPECT_EQ(ui->drawList().batches[0].texture.rgba, texture);
    EXPECT_EQ(raw->LayoutSize(0, 0, {}).y, 4);
}

}  // namespace
}  // namespace fl

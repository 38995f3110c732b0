// The UI frame: layout and pointers first, drawing last.
#include "engine/ui/UiSystem.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/time/Time.h"

namespace fl::ui {

namespace {
// Among the renderer's screen passes (lowest first): the UI is the player's screen.
constexpr int kUiPassOrder = 0;
}  // namespace

UiSystem::UiSystem() = default;

UiSystem::~UiSystem() = default;

void UiSystem::DrawThrough(RenderSystem& renderer) {
    if (renderer_) return;
    renderer_ = &renderer;
    renderer.AddScreenPass(kUiPassOrder,
                           [this](DrawList2D& list, RenderBackend& backend) { DrawInto(list, backend); });
}

UiSystem* UiSystem::Current() {
    return World::HasCurrent() ? World::Current().GetSystem<UiSystem>() : nullptr;
}

bool UiSystem::PointerConsumed(int fingerId) {
    const UiSystem* ui = Current();
    return ui && ui->IsPointerConsumed(fingerId);
}

UiBuildContext UiSystem::Context() {
    return {&atlas_, 1};
}

void UiSystem::Layout() {
    layout_.Run(Vec2(float(Screen::Width()), float(Screen::Height())), Context());
    stats_.elements = int(layout_.nodes().size());
}

void UiSystem::OnFrameStart() {
    // Pointers need this frame's rectangles; with none down or just released there is nothing to route.
    if (Input::touches().empty() && !router_.HasPointers()) return;
    Layout();
    const std::function<void()> relayout = [this] { Layout(); };
    router_.Process(layout_, relayout, Time::unscaledDeltaTime());
}

void UiSystem::Build() {
    Layout();
    batcher_.Build(layout_, Context(), Vec2(float(Screen::Width()), float(Screen::Height())), drawList_,
                   stats_.batch);
}

void UiSystem::DrawInto(DrawList2D& list, RenderBackend& backend) {
    Build();
    screenPass_.Submit(drawList_, atlas_, backend, list, stats_.render);
}

void UiSystem::Render() {
    Build();
    UiScreenPass::Count(drawList_, atlas_, stats_.render);
}

void UiSystem::OnRender() {
    // With a renderer the UI is drawn inside the renderer's frame, by its screen pass.
    if (!renderer_) Render();
}

}  // namespace fl::ui

// The UI frame: layout and pointers first, drawing last.
#include "engine/ui/UiSystem.h"

#include <SDL.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/GlUiRenderer.h"

namespace fl::ui {

UiSystem::UiSystem(bool headless) : headless_(headless), renderer_(std::make_unique<NullUiRenderer>()) {}

UiSystem::~UiSystem() = default;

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

void UiSystem::ChooseRenderer() {
    // The window (another module) makes the GL context; use GL once one is current.
    if (headless_ || glChosen_ || !SDL_WasInit(SDL_INIT_VIDEO) || !SDL_GL_GetCurrentContext()) return;
    renderer_ = std::make_unique<GlUiRenderer>();
    glChosen_ = true;
}

void UiSystem::Render() {
    ChooseRenderer();
    Layout();
    batcher_.Build(layout_, Context(), Vec2(float(Screen::Width()), float(Screen::Height())), drawList_,
                   stats_.batch);
    renderer_->Draw(drawList_, atlas_, stats_.render);
}

void UiSystem::OnRender() {
    Render();
}

}  // namespace fl::ui

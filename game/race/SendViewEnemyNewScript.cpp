// Filming the run for the rival, and showing the rival's run.
#include "game/race/SendViewEnemyNewScript.h"

#include <cstring>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiTexture.h"
#include "game/core/ModulesController.h"
#include "server/race/RaceClient.h"

namespace game {

using MC = ModulesController;

namespace {

// A back-end that draws nothing (headless) has no picture to read.
bool CanFilm() {
    fl::RenderSystem* render = fl::RenderSystem::Current();
    return render && std::strcmp(render->backend().name(), "null") != 0;
}

}  // namespace

SendViewEnemyNewScript* SendViewEnemyNewScript::Main() {
    if (!MC::panelViewEnemy) return nullptr;
    return MC::panelViewEnemy->GetComponentInChildren<SendViewEnemyNewScript>(true);
}

void SendViewEnemyNewScript::CallStart() {
    CancelInvoke(&SendViewEnemyNewScript::UpdateSendImage);
    statusSend = false;
    byteImage.clear();
    picturesShown = 0;
    if (!isWriting) return;  // a receiving instance only shows what comes
    if (fl::Camera* camera = myRender.Get(); camera && CanFilm()) {
        if (!target_) target_ = fl::Texture::CreateRenderTarget(widthImage, heighImage);
        camera->targetTexture = target_;
        camera->gameObject().SetActive(true);  // it films only during a race
    }
    InvokeRepeating(&SendViewEnemyNewScript::UpdateSendImage, 0.1f, 0.1f);
}

void SendViewEnemyNewScript::UpdateSendImage() {
    if (!MC::startViewOnline || !isWriting) {
        // The race is over: the camera stops filming until the next one.
        CancelInvoke(&SendViewEnemyNewScript::UpdateSendImage);
        if (fl::Camera* camera = myRender.Get()) camera->gameObject().SetActive(false);
        return;
    }
    fl::RenderSystem* render = fl::RenderSystem::Current();
    if (target_ && render && myRender) {
        fl::Image picture = render->ReadPixels(target_.get(), 0, 0, widthImage, heighImage);
        if (picture.width() == widthImage && picture.height() == heighImage) {
            byteImage = picture.EncodeJpeg(70);
            statusSend = true;
            return;
        }
    }
    byteImage = fl::race::TestPicture(variant_++ % 16);
    statusSend = true;
}

bool SendViewEnemyNewScript::TakePicture(std::vector<std::uint8_t>& out) {
    if (!statusSend) return false;
    statusSend = false;
    out = byteImage;
    return true;
}

void SendViewEnemyNewScript::SendImage(const std::vector<std::uint8_t>& bytes) {
    std::string error;
    std::shared_ptr<fl::ui::UiTexture> texture = fl::ui::UiTexture::Decode(bytes, error);
    if (!texture) return;
    ++picturesShown;
    if (fl::ui::RawImage* image = myImage.Get()) image->texture = texture;
}

}  // namespace game

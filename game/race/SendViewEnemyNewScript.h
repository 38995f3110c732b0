// The small live picture of an online race: this side films its run into a 60 x 80 render target
// every 0.1 s and keeps it as JPEG for the race link to send; the rival's pictures are shown as
// they arrive. A game with no render target to film (headless) sends a generated test picture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/RawImage.h"

namespace game {

class SendViewEnemyNewScript : public fl::Component {
  public:
    fl::Ref<fl::Camera> myRender;       // the camera filmed; it draws into the picture's target
    fl::Ref<fl::ui::RawImage> myImage;  // where the rival's picture shows
    int widthImage = 60;
    int heighImage = 80;
    int maxPing = 500;  // milliseconds; ten of them without a word from a racer and it has failed
    bool isWriting = true;
    std::vector<std::uint8_t> byteImage;
    bool statusSend = false;
    int picturesShown = 0;  // the rival's pictures shown in this race

    template <class V>
    void Visit(V& v) {
        v.Field("myRender", myRender);
        v.Field("myImage", myImage);
        v.Field("widthImage", widthImage);
        v.Field("heighImage", heighImage);
        v.Field("maxPing", maxPing);
        v.Field("isWriting", isWriting);
        v.Method("CallStart", &SendViewEnemyNewScript::CallStart);
        v.Method("UpdateSendImage", &SendViewEnemyNewScript::UpdateSendImage);
    }

    // At a race's start: filming begins (every 0.1 s of game time; the race link sends the newest
    // picture ten times a second of real time).
    void CallStart();
    void UpdateSendImage();
    // A picture from the rival: shown when it decodes, dropped otherwise.
    void SendImage(const std::vector<std::uint8_t>& bytes);
    // Takes the picture waiting to be sent, if any.
    bool TakePicture(std::vector<std::uint8_t>& out);

    static SendViewEnemyNewScript* Main();

  private:
    std::shared_ptr<fl::Texture> target_;
    int variant_ = 0;
};

}  // namespace game

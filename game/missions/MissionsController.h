// The missions dialog of the main menu: shows the active mission or fetches the day's offer from the
// score server, accepts it (the first offer after each start on its own) or cancels the active one.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class MissionsController : public fl::Component {
  public:
    using Obj = fl::Ref<fl::GameObject>;
    using TextRef = fl::Ref<fl::ui::Text>;
    using ImageRef = fl::Ref<fl::ui::Image>;

    Obj messageBox, parentContent;
    ImageRef iconRequire, iconResult, imageButApplyCancel;
    TextRef numRequire, numResult, textApplyCancel;
    fl::Color colorApply{0.25f, 0.75f, 0.35f, 1.0f}, colorCancel{0.9f, 0.3f, 0.25f, 1.0f};
    float requestTime = 0.1f;  // kept for the scene files; the client's done flag is read every frame
    float maxTime = 10.0f;     // the request's own time limit
    TextRef textTitle, textInfo, textNote, textNoContent;

    template <class V>
    void Visit(V& v) {
        v.Field("messageBox", messageBox);
        v.Field("parentContent", parentContent);
        v.Field("iconRequire", iconRequire);
        v.Field("numRequire", numRequire);
        v.Field("iconResult", iconResult);
        v.Field("numResult", numResult);
        v.Field("imageButApplyCancel", imageButApplyCancel);
        v.Field("textApplyCancel", textApplyCancel);
        v.Field("colorApply", colorApply);
        v.Field("colorCancel", colorCancel);
        v.Field("requestTime", requestTime);
        v.Field("maxTime", maxTime);
        v.Field("textTitle", textTitle);
        v.Field("textInfo", textInfo);
        v.Field("textNote", textNote);
        v.Field("textNoContent", textNoContent);
        v.Method("StartShowMessage", &MissionsController::StartShowMessage);
        v.Method("UpdateLanguage", &MissionsController::UpdateLanguage);
        v.Method("ButtonApplyCancelClick", &MissionsController::ButtonApplyCancelClick);
        v.Method("ButtonCloseClick", &MissionsController::ButtonCloseClick);
        v.Method("GetNewMissions", &MissionsController::GetNewMissions);
        v.Method("GetValueMissions", &MissionsController::GetValueMissions);
        v.Method("HandleFailLoad", &MissionsController::HandleFailLoad);
        v.Method("SetValueContent", &MissionsController::SetValueContent);
    }

    // Every reset to the menu: the active mission, or a fetch of the offer.
    void StartShowMessage(bool updateLanguages);
    void UpdateLanguage();
    void ButtonApplyCancelClick();
    void ButtonCloseClick();
    // Accepts the offered record: it becomes the active mission, stored at once.
    void GetNewMissions();
    // Starts a fetch; overlapping fetches each apply their answer when it comes.
    void GetValueMissions();
    // The empty state: "no missions", the apply button.
    void HandleFailLoad();
    void SetValueContent(const std::string& dataString);
    // Whether a fetched body is an offer this player may take now (well formed, and not the mission
    // completed last unless a new day has begun).
    static bool Acceptable(const std::string& body);
    // A fetch is under way (the dialog shows its empty state meanwhile).
    bool loading() const { return fetching_ > 0; }

  private:
    void ApplyFetched(const std::string& answer);
    void ShowButton(bool cancel);
    bool buttonCancel_ = false;  // the button reads "Cancel"
    int fetching_ = 0;           // fetches not answered yet
};

}  // namespace game

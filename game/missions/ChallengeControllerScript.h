// The challenge dialog of the main menu, the twin of the missions dialog: the day's word from the
// score server, accepted (the first offer after each start on its own) or cancelled.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class ChallengeControllerScript : public fl::Component {
  public:
    using Obj = fl::Ref<fl::GameObject>;
    using TextRef = fl::Ref<fl::ui::Text>;

    Obj messageBox, parentContent;
    TextRef textValueText, textApplyCancel;
    fl::Ref<fl::ui::Image> imageButApplyCancel;
    fl::Color colorApply{0.25f, 0.75f, 0.35f, 1.0f}, colorCancel{0.9f, 0.3f, 0.25f, 1.0f};
    float requestTime = 0.1f;  // kept for the scene files; the client's done flag is read every frame
    float maxTime = 10.0f;     // the request's own time limit
    TextRef textTitle, textInfo, textNote, textNoContent;

    template <class V>
    void Visit(V& v) {
        v.Field("messageBox", messageBox);
        v.Field("parentContent", parentContent);
        v.Field("textValueText", textValueText);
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
        v.Method("StartShowMessage", &ChallengeControllerScript::StartShowMessage);
        v.Method("UpdateLanguage", &ChallengeControllerScript::UpdateLanguage);
        v.Method("ButtonApplyCancelClick", &ChallengeControllerScript::ButtonApplyCancelClick);
        v.Method("ButtonCloseClick", &ChallengeControllerScript::ButtonCloseClick);
        v.Method("GetNewChallenge", &ChallengeControllerScript::GetNewChallenge);
        v.Method("GetValueChallenge", &ChallengeControllerScript::GetValueChallenge);
        v.Method("HandleFailLoad", &ChallengeControllerScript::HandleFailLoad);
        v.Method("SetValueContent", &ChallengeControllerScript::SetValueContent);
    }

    void StartShowMessage(bool updateLanguages);
    void UpdateLanguage();
    void ButtonApplyCancelClick();
    void ButtonCloseClick();
    void GetNewChallenge();
    void GetValueChallenge();
    void HandleFailLoad();
    void SetValueContent(const std::string& dataString);
    // Whether a fetched body is a challenge this player may take now (well formed, every letter has
    // a token, and not the challenge completed last unless a new day has begun).
    static bool Acceptable(const std::string& body);
    // A fetch is under way (the dialog shows its empty state meanwhile).
    bool loading() const { return fetching_ > 0; }

  private:
    void ApplyFetched(const std::string& answer);
    void ShowButton(bool cancel);
    bool buttonCancel_ = false;
    int fetching_ = 0;  // fetches not answered yet
};

}  // namespace game

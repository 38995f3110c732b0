// The loading scene's resource hand-over: the sprites, fonts, sound clips, voice pool and token
// models the scene assigns go to the registry and the language tables when it starts.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/text/Font.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/ModulesController.h"

namespace game {

// Holds what the scene assigns until Start passes it on. A new resource touches three places: the
// member, its line in Visit or VisitClips, and its assignment in Start.
class ListResourcesGame : public fl::Component {
public:
    using SpriteRef = fl::AssetRef<fl::ui::Sprite>;
    using ClipRef = fl::AssetRef<fl::AudioClip>;

    std::vector<SpriteRef> listIconLang;
    // The B list is indexed by the current language for the waiting text, so its order must be the
    // language order.
    std::vector<fl::AssetRef<fl::Font>> listFontLangA, listFontLangB;
    // The order of listIconBonus carries meaning: the missions dialog uses a record's bonus number
    // as an index into it, so bonus 2 shows the third icon.
    std::vector<SpriteRef> listIconItem, listIconBonus;
    // A mission record names its token by position in this list. Reordering it makes a stored
    // record with token 1 show another entry's icon, and its length is given to the record parser.
    std::vector<ListMissionsClass> listMissions;
    std::vector<ListChallengeClass> listChallenge;
    SpriteRef iconHeadStart, iconScoreBooster, iconAvatarNull;
    // Used by Start itself and not handed to the registry; with no text assigned, the font and
    // wording step is skipped.
    fl::Ref<fl::ui::Text> textWaitAMoment;
    std::string linkServer;  // the score server's base address; "" runs the game's own
    std::vector<fl::Ref<fl::AudioSource>> audioSource;
    ClipRef audioBackgrond, audioRoadBonus, audioButton, audioTapPlay, audioOpenBox, audioSwipeMove, audioSwipeUp,
        audioSwipeDown, audioUpSkis, audioColliderDie, audioCollider, audioSurprise, audioShowMessage, audioRocket,
        audioCable, audioTrapoline, audioBrokenGlass, audioParReborn, audioParColSkis, audioBonusText,
        audioEatBonusBox, audioPoStart, audioPoNear, audioPoFar;

    void Start() override;

    // The quoted names are the keys the visitor sees. Renaming a member does not change its key,
    // and a key changed here no longer matches data stored under the old one.
    template <class V>
    void Visit(V& v) {
        v.Field("listIconLang", listIconLang);
        v.Field("listFontLangA", listFontLangA);
        v.Field("listFontLangB", listFontLangB);
        v.Field("listIconItem", listIconItem);
        v.Field("listIconBonus", listIconBonus);
        v.Field("listMissions", listMissions);
        v.Field("listChallenge", listChallenge);
        v.Field("iconHeadStart", iconHeadStart);
        v.Field("iconScoreBooster", iconScoreBooster);
        v.Field("iconAvatarNull", iconAvatarNull);
        v.Field("textWaitAMoment", textWaitAMoment);
        v.Field("linkServer", linkServer);
        v.Field("audioSource", audioSource);
        VisitClips(v);
    }

private:
    // Visits the clips for Visit with the same visitor object, passed by reference, so they follow
    // audioSource in one continuous pass.
    template <class V>
    void VisitClips(V& v) {
        v.Field("audioBackgrond", audioBackgrond);
        v.Field("audioRoadBonus", audioRoadBonus);
        v.Field("audioButton", audioButton);
        v.Field("audioTapPlay", audioTapPlay);
        v.Field("audioOpenBox", audioOpenBox);
        v.Field("audioSwipeMove", audioSwipeMove);
        v.Field("audioSwipeUp", audioSwipeUp);
        v.Field("audioSwipeDown", audioSwipeDown);
        v.Field("audioUpSkis", audioUpSkis);
        v.Field("audioColliderDie", audioColliderDie);
        v.Field("audioCollider", audioCollider);
        v.Field("audioSurprise", audioSurprise);
        v.Field("audioShowMessage", audioShowMessage);
        v.Field("audioRocket", audioRocket);
        v.Field("audioCable", audioCable);
        v.Field("audioTrapoline", audioTrapoline);
        v.Field("audioBrokenGlass", audioBrokenGlass);
        v.Field("audioParReborn", audioParReborn);
        v.Field("audioParColSkis", audioParColSkis);
        v.Field("audioBonusText", audioBonusText);
        v.Field("audioEatBonusBox", audioEatBonusBox);
        v.Field("audioPoStart", audioPoStart);
        v.Field("audioPoNear", audioPoNear);
        v.Field("audioPoFar", audioPoFar);
    }
};

}  // namespace game

// The registry's two sound players: one-shots on a small voice pool, and looping music.
#include "engine/audio/AudioSource.h"
#include "engine/time/Time.h"
#include "game/core/ModulesController.h"

namespace game {

using MC = ModulesController;
using Clip = fl::AssetRef<fl::AudioClip>;

// Plays sounds in two ways that share only the clip type. PlayAudioClipFree borrows a voice from
// the audioSource pool and, for coins, carries pitch and timing from one call to the next in
// static fields. PlayAudioClipLoop uses a source on the target object instead. The pool must be
// filled before one-shots can sound.
std::vector<fl::Ref<fl::AudioSource>> MC::audioSource;
Clip MC::audioBackgrond, MC::audioRoadBonus, MC::audioButton, MC::audioTapPlay, MC::audioOpenBox, MC::audioSwipeMove,
    MC::audioSwipeUp, MC::audioSwipeDown, MC::audioUpSkis, MC::audioColliderDie, MC::audioCollider, MC::audioSurprise,
    MC::audioShowMessage, MC::audioRocket, MC::audioCable, MC::audioTrapoline, MC::audioBrokenGlass,
    MC::audioParReborn, MC::audioParColSkis, MC::audioBonusText, MC::audioEatBonusBox, MC::audioPoStart,
    MC::audioPoNear, MC::audioPoFar;

// Empties the voice pool as well as the clips, so one-shots stay silent until both are assigned
// again.
void MC::ResetSounds() {
    audioSource.clear();
    for (Clip* c : {&audioBackgrond, &audioRoadBonus, &audioButton, &audioTapPlay, &audioOpenBox, &audioSwipeMove,
                    &audioSwipeUp, &audioSwipeDown, &audioUpSkis, &audioColliderDie, &audioCollider, &audioSurprise,
                    &audioShowMessage, &audioRocket, &audioCable, &audioTrapoline, &audioBrokenGlass, &audioParReborn,
                    &audioParColSkis, &audioBonusText, &audioEatBonusBox, &audioPoStart, &audioPoNear, &audioPoFar})
        c->reset();
}

void MC::PlayAudioClipFree(const Clip& clip, bool typeCoin) {
    // volumeAction works as a switch here: below 1 nothing plays, and its level is not passed to
    // the voice.
    if (!clip || volumeAction < 1) return;
    const float now = static_cast<float>(fl::Time::time());
    if (typeCoin) {
        const CoinPitch step = NextCoinPitch(now, pitchCoin, oldTime, oldTimePlayCoin);
        // A refused coin sound leaves the stored pitch and times as they were.
        if (!step.play) return;
        pitchCoin = step.pitchCoin;
        oldTime = step.oldTime;
    }
    fl::AudioSource* voice = nullptr;
    for (auto& source : audioSource)
        if (source && !source->IsPlaying()) {
            voice = source.Get();
            break;
        }
    if (!voice && !audioSource.empty()) voice = audioSource.front().Get();  // all busy: cut off the first
    if (!voice) return;
    voice->clip = clip;
    voice->loop = false;
    // Voices are shared, so pitch is set every time; otherwise an ordinary clip would inherit the
    // pitch of an earlier coin.
    voice->pitch = typeCoin ? pitchCoin : 1.0f;
    if (typeCoin) oldTimePlayCoin = now;
    voice->Play();
}

void MC::PlayAudioClipLoop(const Clip& clip, fl::GameObject& target) {
    auto* source = target.GetComponent<fl::AudioSource>();
    // Reuses the target's source if it has one, so a new loop replaces the clip it held. The
    // volume is read once, at this call.
    if (!source) source = target.AddComponent<fl::AudioSource>();
    source->clip = clip;
    source->volume = static_cast<float>(volumeBackground);
    source->loop = true;
    source->Play();
}

}  // namespace game

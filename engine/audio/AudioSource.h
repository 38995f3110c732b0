// AudioSource: plays one clip at a time with a volume, a pitch and an optional loop. Playback is
// counted on real time (a paused game does not hold its sounds): a clip of length L at pitch p
// plays for L / p seconds. IsPlaying tells that truth whether or not a sound device is open, so
// voice pools and sound-driven logic behave the same headless, in CI and on a phone.
#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/content/Assets.h"
#include "engine/core/Component.h"

namespace fl {

class AudioSystem;

class AudioSource : public Component {
  public:
    AssetRef<AudioClip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate; kept within 0.01..16
    bool loop = false;
    bool playOnAwake = false;
    bool spatial = false;  // true: heard from the object's place, quieter with distance from the listener
    float minDistance = 5;
    float maxDistance = 60;

    template <class V>
    void Visit(V& v) {
        v.Field("clip", clip);
        v.Field("volume", volume);
        v.Field("pitch", pitch);
        v.Field("loop", loop);
        v.Field("playOnAwake", playOnAwake);
        v.Field("spatial", spatial);
        v.Field("minDistance", minDistance);
        v.Field("maxDistance", maxDistance);
        v.Method("Play", &AudioSource::Play);
        v.Method("Stop", &AudioSource::Stop);
    }

    void OnEnable() override;
    void OnDisable() override;

    // Plays `clip` from its start (restarting it if it plays). Without a clip (or with a silent
    // one), or while the source is off or its object inactive, nothing plays.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    float time() const { return playhead_; }  // seconds into the clip
    const AssetRef<AudioClip>& playingClip() const { return playingClip_; }

  private:
    friend class AudioSystem;
    AudioSystem* system_ = nullptr;  // the world's audio system; it outlives every component
    AssetRef<AudioClip> playingClip_;
    bool playing_ = false;
    float playhead_ = 0;
    int64_t startFrame_ = -1;
    unsigned voice_ = 0;
};

}  // namespace fl

// Sound playback bookkeeping and the OpenAL voices behind it.
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace fl {
namespace {

// Keeps a list of playing sources and advances their playheads on unscaled time, with or without a
// device, so silent and audible runs end a sound by the same count. Start lists a source and finds
// it a voice, OnAnimate moves, loops or ends it, and Release puts the voice in freeVoices_ for a
// later Start. Clips are uploaded on first use and share one device buffer. Sources and listeners
// are held as raw pointers, so they must be stopped or removed before they are destroyed.
float EffectivePitch(const AudioSource& s) {
    return std::clamp(s.pitch, 0.01f, 16.0f);
}

VoiceSettings SettingsOf(AudioSource& s) {
    VoiceSettings v;
    v.gain = std::clamp(s.volume, 0.0f, 1.0f);
    v.pitch = EffectivePitch(s);
    v.loop = s.loop;
    v.spatial = s.spatial;
    if (s.spatial) v.position = s.transform().position();
    v.minDistance = s.minDistance;
    // Keeps the range from turning inside out: a minimum of 80 with a maximum of 60 gives 80 for
    // both.
    v.maxDistance = std::max(s.maxDistance, s.minDistance);
    return v;
}

}  // namespace

AudioSystem::AudioSystem(Output output, int loopbackRate) {
    if (output == Output::Device) device_ = AudioDevice::OpenDefault(openError_);
    if (output == Output::Loopback) device_ = AudioDevice::OpenLoopback(loopbackRate, openError_);
    if (output == Output::Silent) openError_ = "silent by choice";
}

AudioSystem::~AudioSystem() {
    // Sources still playing (a world torn down mid-sound) forget this system before it goes.
    for (AudioSource* s : playing_) {
        s->playing_ = false;
        s->voice_ = 0;
        s->system_ = nullptr;
    }
    if (!device_) return;
    for (unsigned v : freeVoices_) device_->DeleteVoice(v);
    for (auto& [clip, buffer] : buffers_) device_->DeleteBuffer(buffer.id);
}

const std::string& AudioSystem::deviceName() const {
    static const std::string none = "none";
    return device_ ? device_->name() : none;
}

// Needs an open device. The map is keyed by address, which a new clip can reuse after an old one
// is freed; the weak pointer then locks to null, does not equal the new clip, and the stale buffer
// is replaced.
unsigned AudioSystem::BufferFor(const AssetRef<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.id;
    if (it != buffers_.end()) device_->DeleteBuffer(it->second.id);  // an old clip at the same address
    const unsigned id = device_->CreateBuffer(*clip);
    buffers_[clip.get()] = {clip, id};
    return id;
}

void AudioSystem::Start(AudioSource& s) {
    // Holding the clip here keeps its length and buffer valid even if the component's clip field
    // changes while it plays.
    s.playingClip_ = s.clip;
    s.playing_ = true;
    s.playhead_ = 0;
    s.startFrame_ = Time::frameCount();
    s.system_ = this;
    // A restarted source is already listed and keeps its voice, so it is neither counted twice nor
    // given a second one.
    if (std::find(playing_.begin(), playing_.end(), &s) == playing_.end()) playing_.push_back(&s);
    if (!device_) return;
    if (!s.voice_) {
        if (!freeVoices_.empty()) {
            s.voice_ = freeVoices_.back();
            freeVoices_.pop_back();
        } else {
            s.voice_ = device_->CreateVoice();  // 0 when the device has no more: this one is silent
        }
    }
    device_->Start(s.voice_, BufferFor(s.playingClip_), SettingsOf(s));
}

// Leaves the source in playing_ on purpose: OnAnimate calls this while walking that list and
// erases the ended ones after its loop, while Stop erases at once.
void AudioSystem::Release(AudioSource& s) {
    s.playing_ = false;
    s.playingClip_.reset();
    if (device_ && s.voice_) {
        device_->Stop(s.voice_);
        freeVoices_.push_back(s.voice_);
    }
    s.voice_ = 0;
}

void AudioSystem::Stop(AudioSource& s) {
    if (!s.playing_) return;
    Release(s);
    std::erase(playing_, &s);
}

void AudioSystem::OnAnimate(float, float unscaledDt) {
    const int64_t frame = Time::frameCount();
    for (AudioSource* s : playing_) {
        // A sound started during this frame begins counting with the next one.
        if (s->startFrame_ != frame) s->playhead_ += unscaledDt * EffectivePitch(*s);
        const float length = s->playingClip_ ? s->playingClip_->length() : 0;
        // A clip without length ends at once, which also keeps a zero divisor away from fmod.
        bool ended = length <= 0;
        // With a 2 second clip and the playhead at 2.25, a looping source goes on from 0.25 and
        // any other ends.
        if (!ended && s->playhead_ >= length) {
            if (s->loop)
                s->playhead_ = std::fmod(s->playhead_, length);
            else
                ended = true;
        }
        if (ended)
            Release(*s);
        else if (device_)
            device_->Update(s->voice_, SettingsOf(*s));
    }
    std::erase_if(playing_, [](const AudioSource* s) { return !s->playing_; });
    SyncListener();
}

void AudioSystem::SyncListener() {
    if (!device_ || listeners_.empty()) return;
    const Transform& t = listeners_.back()->transform();
    device_->SetListener(t.position(), t.forward(), t.up());
}

void AudioSystem::OnEndOfFrame() {
    // Device copies of clips nobody holds any more are dropped now and then.
    if (!device_ || Time::frameCount() % 600 != 0) return;
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // A playing source holds its clip through playingClip_, so the buffer it uses cannot count
        // as expired.
        if (it->second.clip.expired()) {
            device_->DeleteBuffer(it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

bool AudioSystem::RenderLoopback(int frames, std::vector<float>& out) {
    if (!device_ || !device_->loopback() || frames <= 0) return false;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(frames) * 2);
    return device_->Render(out.data() + at, frames);
}

void AudioSystem::AddListener(AudioListener& l) {
    // Erasing first keeps a listener in the list once and moves it to the end, where SyncListener
    // looks.
    std::erase(listeners_, &l);
    listeners_.push_back(&l);
}

void AudioSystem::RemoveListener(AudioListener& l) {
    std::erase(listeners_, &l);
}

}  // namespace fl

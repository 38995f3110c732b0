// AudioSystem: counts every playing source's time, ends sources whose clip has run out, and keeps
// the OpenAL voices in step with volume, pitch, loop and place. With no device (headless, CI with
// the null driver refused, no sound card) it runs silent and still counts, so IsPlaying is true
// exactly as long as a clip would be heard.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Assets.h"
#include "engine/core/System.h"

namespace fl {

class AudioDevice;
class AudioListener;
class AudioSource;

class AudioSystem : public System {
  public:
    enum class Output { Silent, Device, Loopback };
    explicit AudioSystem(Output output = Output::Device, int loopbackRate = 44100);
    ~AudioSystem() override;

    bool hasDevice() const { return device_ != nullptr; }
    const std::string& deviceName() const;
    const std::string& openError() const { return openError_; }  // why no device opened
    size_t playingCount() const { return playing_.size(); }

    void OnAnimate(float dt, float unscaledDt) override;
    void OnEndOfFrame() override;

    // Loopback output only: mixes the next `frames` stereo frames (what the player would hear) and
    // appends them to `out` as interleaved floats. False without a loopback device.
    bool RenderLoopback(int frames, std::vector<float>& out);

    // Used by the components.
    void Start(AudioSource& source);
    void Stop(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);

  private:
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned id = 0;
    };
    unsigned BufferFor(const AssetRef<AudioClip>& clip);
    void Release(AudioSource& source);
    void SyncListener();

    std::unique_ptr<AudioDevice> device_;
    std::string openError_;
    std::vector<AudioSource*> playing_;
    std::vector<AudioListener*> listeners_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::vector<unsigned> freeVoices_;
};

}  // namespace fl

// AudioDevice: the OpenAL Soft device and context behind the audio system. Opened on the system's
// default output, or as a loopback device that mixes into memory on request (how tests listen to
// what the game plays). Nothing outside this file's source sees an OpenAL type.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace fl {

class AudioClip;

struct VoiceSettings {
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    bool spatial = false;  // false: plays as it is, wherever the listener is
    Vec3 position{0};
    float minDistance = 5;
    float maxDistance = 60;
};

class AudioDevice {
  public:
    // The default output (ALSOFT_DRIVERS chooses the back-end). Null and `error` set when none opens.
    static std::unique_ptr<AudioDevice> OpenDefault(std::string& error);
    // A device that only mixes when Render is called, stereo float at `sampleRate`.
    static std::unique_ptr<AudioDevice> OpenLoopback(int sampleRate, std::string& error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    const std::string& name() const { return name_; }
    bool loopback() const { return loopback_; }

    // 0 when the device refuses (out of memory, too many voices): the caller plays silently.
    unsigned CreateBuffer(const AudioClip& clip);
    void DeleteBuffer(unsigned buffer);
    unsigned CreateVoice();
    void DeleteVoice(unsigned voice);

    void Start(unsigned voice, unsigned buffer, const VoiceSettings& settings);
    void Update(unsigned voice, const VoiceSettings& settings);
    void Stop(unsigned voice);
    void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up);

    // Loopback only: mixes `frames` stereo frames into out[0 .. 2 * frames).
    bool Render(float* out, int frames);

  private:
    struct Handles;
    AudioDevice();
    bool MakeContext(const int* attributes, std::string& error);

    std::unique_ptr<Handles> al_;
    std::string name_;
    bool loopback_ = false;
};

}  // namespace fl

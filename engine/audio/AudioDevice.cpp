// OpenAL Soft calls: device, context, buffers, sources, listener and loopback mixing.
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/audio/AudioClip.h"

namespace fl {
namespace {

// The engine's axes are left-handed (x right, y up, z forward); OpenAL's are right-handed with
// the listener looking down -z. Flipping z maps one onto the other.
Vec3 ToAl(const Vec3& v) {
    // (1, 2, 3) becomes (1, 2, -3). Directions go through the same flip as positions: the engine's
    // forward (0, 0, 1) becomes (0, 0, -1), the way OpenAL's listener looks by default.
    return {v.x, v.y, -v.z};
}

}  // namespace

// Defined here because its members are OpenAL types. The unique_ptr needs the complete type to
// create and delete it, so the constructor and destructor have to stay in this source too.
struct AudioDevice::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Filled by OpenLoopback alone; on a default device it stays null, which is why Render checks
    // loopback_ before calling it.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

AudioDevice::AudioDevice() : al_(std::make_unique<Handles>()) {}

// The order matters: the context is let go, then destroyed, then its device is closed. Either
// handle may still be null when opening failed halfway.
AudioDevice::~AudioDevice() {
    alcMakeContextCurrent(nullptr);
    if (al_->context) alcDestroyContext(al_->context);
    if (al_->device) alcCloseDevice(al_->device);
}

bool AudioDevice::MakeContext(const int* attributes, std::string& error) {
    al_->context = alcCreateContext(al_->device, attributes);
    // The al* calls act on the current context, so it must be current before the distance model is
    // set.
    if (!al_->context || !alcMakeContextCurrent(al_->context)) {
        error = "the sound device gave no context";
        return false;
    }
    // Gain falls in a straight line between a voice's two distances. With the defaults 5 and 60, a
    // sound at 32.5 has 1 - 27.5 / 55 = half its gain; nearer than 5 it is full, beyond 60 it is
    // silent.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    return true;
}

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault(std::string& error) {
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    d->al_->device = alcOpenDevice(nullptr);
    if (!d->al_->device) {
        error = "no sound device opens";
        return nullptr;
    }
    if (!d->MakeContext(nullptr, error)) return nullptr;
    const ALCchar* name = alcGetString(d->al_->device, ALC_DEVICE_SPECIFIER);
    d->name_ = name ? name : "OpenAL";
    return d;
}

std::unique_ptr<AudioDevice> AudioDevice::OpenLoopback(int sampleRate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "this OpenAL has no loopback devices";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    d->al_->renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    d->al_->device = open ? open(nullptr) : nullptr;
    if (!d->al_->device || !d->al_->renderSamples) {
        error = "cannot open a loopback device";
        return nullptr;
    }
    // Key and value pairs closed by a 0. Stereo float must match the buffer Render is given: two
    // floats for each frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 0};
    if (!d->MakeContext(attributes, error)) return nullptr;
    d->name_ = "loopback";
    d->loopback_ = true;
    return d;
}

unsigned AudioDevice::CreateBuffer(const AudioClip& clip) {
    // Reading the error clears it, so the checks below speak of this upload and not of an earlier
    // call.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes: 100 stereo frames are 200 samples, so 400 bytes.
    alBufferData(buffer, format, clip.samples.data(),
                 static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

void AudioDevice::DeleteBuffer(unsigned buffer) {
    ALuint b = buffer;
    if (b) alDeleteBuffers(1, &b);
}

unsigned AudioDevice::CreateVoice() {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    return alGetError() == AL_NO_ERROR ? source : 0;
}

void AudioDevice::DeleteVoice(unsigned voice) {
    ALuint s = voice;
    if (!s) return;
    alSourceStop(s);
    alDeleteSources(1, &s);
}

void AudioDevice::Update(unsigned voice, const VoiceSettings& v) {
    if (!voice) return;
    alSourcef(voice, AL_GAIN, v.gain);
    alSourcef(voice, AL_PITCH, v.pitch);
    alSourcei(voice, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    alSourcei(voice, AL_SOURCE_RELATIVE, v.spatial ? AL_FALSE : AL_TRUE);
    // A voice that is not spatial sits at the origin relative to the listener, so distance never
    // quietens it and moving the listener changes nothing.
    const Vec3 p = v.spatial ? ToAl(v.position) : Vec3(0);
    alSource3f(voice, AL_POSITION, p.x, p.y, p.z);
    alSourcef(voice, AL_REFERENCE_DISTANCE, v.minDistance);
    alSourcef(voice, AL_MAX_DISTANCE, v.maxDistance);
}

void AudioDevice::Start(unsigned voice, unsigned buffer, const VoiceSettings& v) {
    if (!voice) return;
    // OpenAL refuses to change the buffer of a playing source, so the voice stops first. Settings
    // go in before the play call, so the first samples already have the right gain and place.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    Update(voice, v);
    if (buffer) alSourcePlay(voice);
}

void AudioDevice::Stop(unsigned voice) {
    if (!voice) return;
    alSourceStop(voice);
    // Taking the buffer off the voice lets DeleteBuffer succeed later; OpenAL does not delete a
    // buffer still attached to a source.
    alSourcei(voice, AL_BUFFER, 0);
}

void AudioDevice::SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) {
    const Vec3 p = ToAl(position), f = ToAl(forward), u = ToAl(up);
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    const ALfloat orientation[] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

bool AudioDevice::Render(float* out, int frames) {
    if (!loopback_ || frames <= 0) return false;
    al_->renderSamples(al_->device, out, frames);
    return true;
}

}  // namespace fl

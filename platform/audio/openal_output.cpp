/*
 * Makes the playback model audible by mirroring it into OpenAL once a frame. Update gives each
 * live source a Binding, SyncSource pairs the model's voices with device voices by id, and
 * SyncVoice sends what changed and starts or pauses the device source. Device sources come from a
 * pool through AcquireSource and go back through ReleaseVoice, while sample buffers are cached per
 * clip and purged later. The model decides when a voice ends; the device follows it.
 */
#include "platform/audio/openal_output.h"

// The extension functions (deferred updates) are called directly.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace engine {
namespace {

// OpenAL is right-handed with -Z forward; the engine is left-handed with +Z forward.
void ToAL(const Vector3& v, float out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// OpenAL's reference distance must be positive; a source authored with 0 is this close.
constexpr float kMinReferenceDistance = 0.01f;
// Buffers of clips that are gone are let go this often (frames).
constexpr int kPurgeEveryFrames = 120;

// The one open output. Set once Open has succeeded, so a failed attempt does not block the next
// one.
OpenALOutput* current = nullptr;

}  // namespace

// Handles stay null until Open obtains them, which lets the destructor take down a half-opened
// output. renderSamples is set for the loopback device alone, and Render uses that to tell whether
// it can work.
struct OpenALOutput::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  std::string configFile;
};

OpenALOutput::OpenALOutput(const OpenALOutputOptions& options)
    : options_(options), device_(std::make_unique<Device>()) {}

std::unique_ptr<OpenALOutput> OpenALOutput::Open(const OpenALOutputOptions& options) {
  if (current) {
    Log::Error("Sound output: a device is open already");
    return nullptr;
  }
  std::unique_ptr<OpenALOutput> out(new OpenALOutput(options));
  Device& d = *out->device_;
  const bool loopback = options.device == OpenALOutputOptions::Device::Loopback;

  if (options.device == OpenALOutputOptions::Device::WaveFile) {
    // OpenAL Soft reads its configuration once, at the first device, from ALSOFT_CONF.
    d.configFile = options.waveFile + ".alsoft.conf";
    std::ofstream conf(d.configFile, std::ios::trunc);
    conf << "[general]\ndrivers=wave\nchannels=stereo\nfrequency=" << options.frequency
         << "\n[wave]\nfile=" << options.waveFile << "\n";
    // Closing flushes the text to disk before a device reads it.
    conf.close();
    // The environment has to be set before alcOpenDevice below, which is where the library picks
    // its driver.
    setenv("ALSOFT_CONF", d.configFile.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }

  // Key and value pairs; the list ends with the 0 pushed before the context is created. The
  // limiter keeps a loud mix from clipping.
  std::vector<ALCint> attributes = {ALC_FREQUENCY, options.frequency, ALC_OUTPUT_LIMITER_SOFT,
                                    ALC_TRUE,      ALC_HRTF_SOFT,     ALC_FALSE};
  if (loopback) {
    // Queried on the null device because no device exists yet at this point.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      Log::Error("Sound output: this OpenAL has no loopback device");
      return nullptr;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    d.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    d.device = openLoopback ? openLoopback(nullptr) : nullptr;
    // A loopback device has no format of its own, so the context must be told one. Float samples
    // match the buffer that Render fills.
    attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT,
                                         options.channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                                         ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT});
  } else {
    d.device = alcOpenDevice(nullptr);
  }
  if (!d.device) {
    // A machine without a sound card still plays, silently.
    Log::Warning("Sound output: no sound device could be opened; the game plays silent");
    return nullptr;
  }
  attributes.push_back(0);
  d.context = alcCreateContext(d.device, attributes.data());
  if (!d.context || !alcMakeContextCurrent(d.context)) {
    Log::Error("Sound output: the OpenAL context could not be made");
    return nullptr;  // the destructor closes the device
  }
  // With full roll-off this model gives minDistance / distance: a source with minDistance 2 heard
  // from 8 away has gain 2 / 8 = 0.25.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  current = out.get();
  AudioSystem::Get().SetOutput(out.get());
  Log::Info("Sound output: " + out->deviceName());
  return out;
}

OpenALOutput::~OpenALOutput() {
  if (current == this) {
    current = nullptr;
    // Another backend may have been set since, and that one is left in place.
    if (AudioSystem::Get().output() == this) AudioSystem::Get().SetOutput(nullptr);
  }
  Device& d = *device_;
  if (d.context) {
    // The al calls below act on the current context, so it has to be this one.
    alcMakeContextCurrent(d.context);
    // Releasing the voices puts their sources into freeSources_, so the next loop deletes every
    // source made. Buffers come last, since OpenAL refuses to delete one that is still attached to
    // a source.
    for (auto& [source, binding] : bindings_) {
      ReleaseVoice(binding.main);
      for (Voice& v : binding.oneShots) ReleaseVoice(v);
    }
    for (uint32_t s : freeSources_) alDeleteSources(1, &s);
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.al);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(d.context);
  }
  if (d.device) alcCloseDevice(d.device);
  if (!d.configFile.empty()) std::remove(d.configFile.c_str());
}

std::string OpenALOutput::deviceName() const {
  if (!device_->device) return {};
  const ALCchar* name = alcGetString(device_->device, ALC_DEVICE_SPECIFIER);
  return name ? name : "";
}

double OpenALOutput::mixedSeconds() const {
  if (!device_->device || !alcIsExtensionPresent(device_->device, "ALC_SOFT_device_clock"))
    return -1;
  ALCint64SOFT clock = 0;
  alcGetInteger64vSOFT(device_->device, ALC_DEVICE_CLOCK_SOFT, 1, &clock);
  // The device clock counts nanoseconds: 1500000000 gives 1.5. The -1 above means there is no
  // clock to read.
  return static_cast<double>(clock) * 1e-9;
}

int OpenALOutput::voicesInUse() const {
  // Sources are not deleted before the destructor, so those not in the free list are in use: 10
  // made and 4 free means 6.
  return createdSources_ - static_cast<int>(freeSources_.size());
}

bool OpenALOutput::Render(std::vector<float>& out, int frames) {
  if (!device_->renderSamples || frames < 0) return false;
  // A frame holds one sample per channel, so 480 stereo frames take 960 floats.
  out.assign(static_cast<size_t>(frames) * (options_.channels == 1 ? 1 : 2), 0.0f);
  if (frames > 0) device_->renderSamples(device_->device, out.data(), frames);
  return true;
}

uint32_t OpenALOutput::AcquireSource() {
  if (!freeSources_.empty()) {
    uint32_t s = freeSources_.back();
    freeSources_.pop_back();
    return s;
  }
  if (createdSources_ < kMaxVoices) {
    ALuint s = 0;
    // Clears an older error, so the check below speaks for alGenSources alone.
    alGetError();
    alGenSources(1, &s);
    if (alGetError() == AL_NO_ERROR) {
      ++createdSources_;
      return s;
    }
  }
  if (!poolWarned_) {
    Log::Warning("Sound output: every voice is in use; further sounds are skipped");
    poolWarned_ = true;
  }
  // 0 stands for no voice; SyncVoice then leaves the sound silent.
  return 0;
}

void OpenALOutput::ReleaseVoice(Voice& voice) {
  if (voice.al) {
    ALuint s = voice.al;
    // The order matters as well: OpenAL rejects a buffer change on a playing or paused source.
    // Detaching the buffer is what later allows it to be deleted or refilled.
    alSourceRewind(s);  // back to the initial state, so its next voice starts afresh
    alSourcei(s, AL_BUFFER, 0);
    freeSources_.push_back(s);
  }
  voice = Voice{};
}

uint32_t OpenALOutput::BufferFor(AudioClip* clip) {
  if (!clip || !clip->hasData() || clip->samples() == 0) return 0;
  if (clip->channels() != 1 && clip->channels() != 2) return 0;
  Buffer& b = buffers_[clip];
  // A new clip may get the address of one that is gone, so the stored handle is compared too, not
  // just the map key and the version.
  if (b.al && b.version == clip->dataVersion() && b.clip.get() == clip) return b.al;
  if (!b.al) alGenBuffers(1, &b.al);
  // Scaling by 32767 keeps both ends within 16 bits: 1.0 becomes 32767, -1.0 becomes -32767.
  // Samples beyond that range are clamped first.
  std::vector<int16_t> pcm(clip->data().size());
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(clip->data()[i], -1.0f, 1.0f) * 32767.0f));
  // A buffer cannot change while a source holds it; voices of a changed clip start anew.
  alGetError();
  alBufferData(b.al, clip->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->frequency());
  // Clip and version are recorded after success only, so a failed upload is tried again at the
  // next start.
  if (alGetError() != AL_NO_ERROR) return 0;
  b.clip = clip;
  b.version = clip->dataVersion();
  return b.al;
}

void OpenALOutput::PurgeBuffers() {
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip) {
      ++it;
      continue;
    }
    alGetError();
    alDeleteBuffers(1, &it->second.al);
    // Still attached to a voice that has not noticed yet: keep it for the next purge.
    if (alGetError() != AL_NO_ERROR) {
      ++it;
      continue;
    }
    it = buffers_.erase(it);
  }
}

// The pointer serves as a map key and is not dereferenced, so it may belong to a source that is
// being destroyed.
void OpenALOutput::Forget(const AudioSource* source) {
  auto it = bindings_.find(source);
  if (it == bindings_.end()) return;
  if (device_->context) {
    ReleaseVoice(it->second.main);
    for (Voice& v : it->second.oneShots) ReleaseVoice(v);
  }
  bindings_.erase(it);
}

void OpenALOutput::UpdateListener(double dt) {
  AudioListener* listener = AudioListener::active();
  Vector3 position(0, 0, 0), forward(0, 0, 1), up(0, 1, 0);
  if (listener) {
    Transform* t = listener->transform();
    position = t->position();
    forward = t->forward();
    up = t->up();
  }
  Vector3 velocity(0, 0, 0);
  // Velocity is the change in position over the step: 0.5 units in 0.02 s is 25 units per second.
  // The first call has no earlier position and uses zero, which avoids a false jump from the
  // origin.
  if (hasListenerLast_ && dt > 0) velocity = (position - listenerLast_) / static_cast<float>(dt);
  listenerLast_ = position;
  hasListenerLast_ = true;
  float p[3], v[3], orientation[6];
  ToAL(position, p);
  ToAL(velocity, v);
  // OpenAL takes the orientation as six floats, the forward vector followed by the up vector.
  ToAL(forward, orientation);
  ToAL(up, orientation + 3);
  alListenerfv(AL_POSITION, p);
  alListenerfv(AL_VELOCITY, v);
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, 1.0f);  // the listener's volume is in each source's gain
}

void OpenALOutput::Update(const std::vector<AudioSource*>& sources, double dt) {
  if (!device_->context) return;
  if (alcGetCurrentContext() != device_->context) alcMakeContextCurrent(device_->context);
  // One batch: the mixer sees the whole frame's changes at once.
  alDeferUpdatesSOFT();
  UpdateListener(dt);
  // Mark and sweep: bindings not marked in the loop below belong to sources that left the list or
  // died, and the loop after it releases them.
  for (auto& [source, binding] : bindings_) binding.seen = false;
  for (AudioSource* source : sources) {
    if (!IsAlive(source)) continue;
    Binding& binding = bindings_[source];
    binding.seen = true;
    SyncSource(*source, binding, dt);
  }
  for (auto it = bindings_.begin(); it != bindings_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    ReleaseVoice(it->second.main);
    for (Voice& v : it->second.oneShots) ReleaseVoice(v);
    it = bindings_.erase(it);
  }
  // Ends the batch opened above. A return between the two calls would leave the changes held back.
  alProcessUpdatesSOFT();
  // Comes after the releases, so buffers let go this frame can already be deleted.
  if (++framesSincePurge_ >= kPurgeEveryFrames) {
    framesSincePurge_ = 0;
    PurgeBuffers();
  }
}

void OpenALOutput::SyncSource(AudioSource& source, Binding& binding, double dt) {
  const Vector3 position = source.transform()->position();
  Vector3 velocity(0, 0, 0);
  if (binding.hasLastPosition && dt > 0)
    velocity = (position - binding.lastPosition) / static_cast<float>(dt);
  binding.lastPosition = position;
  binding.hasLastPosition = true;

  // The listener's pause and a zero pitch hold the position, as the model does.
  const bool held = (AudioListener::pause && !source.ignoreListenerPause) ||
                    !(source.pitch > 0 && std::isfinite(source.pitch));
  const AudioSource::Frame& frame = source.frame_;
  const VoiceModel main{frame.mainId, frame.mainClip.get(), frame.mainPosition, 1, source.loop};
  // While a delay runs the main voice is not wanted and holds no device source. A clip paused
  // midway is still wanted, and so keeps its source and its place.
  SyncVoice(source, main, binding.main, source.mainVoiceSounding(),
            held || frame.state == AudioSource::State::Paused, position, velocity);

  const auto& models = source.oneShotVoices();
  // The list is rebuilt in the model's order. With old ids 7 and 8 and model ids 8 and 9, voice 8
  // is carried over, 9 is started and 7 is released at the end.
  std::vector<Voice> next;
  next.reserve(models.size());
  for (const AudioVoice& model : models) {
    Voice voice;
    auto it = std::find_if(binding.oneShots.begin(), binding.oneShots.end(),
                           [&](const Voice& v) { return v.id == model.id; });
    if (it != binding.oneShots.end()) {
      voice = *it;
      // Ownership passes to the copy. Without this the release loop below would return a source to
      // the pool while it is still sounding.
      it->al = 0;  // moved
    }
    // One-shots never loop.
    SyncVoice(source, {model.id, model.clip.get(), model.position, model.volumeScale, false},
              voice, true, held || model.paused, position, velocity);
    next.push_back(voice);
  }
  for (Voice& old : binding.oneShots) ReleaseVoice(old);
  binding.oneShots = std::move(next);
}

void OpenALOutput::SyncVoice(AudioSource& source, const VoiceModel& model, Voice& voice,
                             bool wanted, bool paused, const Vector3& position,
                             const Vector3& velocity) {
  if (!wanted) {
    ReleaseVoice(voice);
    return;
  }
  // A new id means a new start, even of the same clip, so the old sound is cut and a fresh voice
  // is set up.
  if (voice.id != model.id) {
    ReleaseVoice(voice);
    // Stored even if no buffer or source is found below, so a skipped sound is not tried again
    // each frame but stays silent until its next start.
    voice.id = model.id;
    const uint32_t buffer = BufferFor(model.clip);
    if (buffer) voice.al = AcquireSource();
    if (voice.al) alSourcei(voice.al, AL_BUFFER, static_cast<ALint>(buffer));
  }
  if (!voice.al) return;
  const ALuint s = voice.al;
  // The values last sent to the device; the helpers below compare against them and skip calls that
  // would change nothing.
  VoiceParams& sent = voice.sent;
  auto setf = [s](ALenum param, float value, float& last) {
    if (value != last) alSourcef(s, param, last = value);
  };
  auto seti = [s](ALenum param, int value, int& last) {
    if (value != last) alSourcei(s, param, last = value);
  };
  auto setv = [s](ALenum param, const Vector3& value, Vector3& last, bool force) {
    if (!force && value == last) return;
    last = value;
    float v[3];
    ToAL(value, v);
    alSourcefv(s, param, v);
  };
  setf(AL_GAIN, source.EffectiveGain() * std::max(model.volumeScale, 0.0f), sent.gain);
  // OpenAL needs a positive pitch. SyncSource already holds a source with zero or negative pitch,
  // so the lower bound is not heard there.
  setf(AL_PITCH, std::clamp(source.pitch, 0.01f, 10.0f), sent.pitch);
  seti(AL_LOOPING, model.loop ? AL_TRUE : AL_FALSE, sent.loop);
  const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
  // The first placement is sent even if it equals the values the cache starts with.
  const bool force = !sent.placed;
  sent.placed = true;
  // A flat sound sits on the listener in listener-relative coordinates and without roll-off, so
  // distance and direction do not change it.
  if (blend <= 0) {
    seti(AL_SOURCE_RELATIVE, AL_TRUE, sent.relative);
    setv(AL_POSITION, Vector3(0), sent.position, force);
    setv(AL_VELOCITY, Vector3(0), sent.velocity, force);
    setf(AL_ROLLOFF_FACTOR, 0, sent.rolloff);
  } else {
    const float reference = std::max(source.minDistance, kMinReferenceDistance);
    seti(AL_SOURCE_RELATIVE, AL_FALSE, sent.relative);
    setv(AL_POSITION, position, sent.position, force);
    setv(AL_VELOCITY, velocity * std::max(source.dopplerLevel, 0.0f), sent.velocity, force);
    setf(AL_REFERENCE_DISTANCE, reference, sent.reference);
    // Keeps the clamping range in order: minDistance 10 with maxDistance 5 gives 10 for both.
    setf(AL_MAX_DISTANCE, std::max(source.maxDistance, reference), sent.maxDistance);
    // Blend weakens the fade: with reference 1 at distance 3, blend 1 gives 1/3 and blend 0.5
    // gives 1 / (1 + 0.5 * 2) = 0.5.
    setf(AL_ROLLOFF_FACTOR, blend, sent.rolloff);
  }

  ALint state = AL_INITIAL;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  // Set before the first play so that the sound begins where the model is, for example after
  // SetTime. A voice that is held before it starts gets the offset again each frame.
  if (state == AL_INITIAL) alSourcef(s, AL_SEC_OFFSET, static_cast<float>(model.position));
  // A source in the stopped state matches neither branch: if the device reaches the end before the
  // model does, the sound is not restarted, and the voice waits for the model to drop it.
  if (paused && state == AL_PLAYING) {
    alSourcePause(s);
  } else if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) {
    alSourcePlay(s);
  }
}

}  // namespace engine

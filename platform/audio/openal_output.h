#pragma once
// Makes the audio model heard through OpenAL Soft. Each playing voice of a source (its main clip
// and every overlapping one-shot) takes an OpenAL source from a pool; once a frame, on the main
// thread, its gain (volume x group chain x listener volume), pitch, looping and pose are set from
// the model, and OpenAL mixes on its own thread. The master is limited against clipping.
//
// Positional sources (spatialBlend > 0) use OpenAL's clamped inverse-distance model, which is the
// logarithmic roll-off: full volume within minDistance, minDistance / d beyond it, held at
// minDistance / maxDistance past maxDistance. A blend between 0 and 1 is approximated by scaling
// the roll-off by the blend (0.5 fades half as steeply) while panning stays fully positional.
// Doppler comes from the sources' and listener's motion per frame, scaled by dopplerLevel.
//
// Three kinds of device: the system's default (OpenAL Soft falls back to its null backend where
// there is none), the wave-file writer (what the device would play goes to a file, in real time),
// and loopback, where the caller pulls mixed frames itself (tests step it with simulated time).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/core/object.h"
#include "platform/math/types.h"

namespace engine {

class AudioClip;

struct OpenALOutputOptions {
  enum class Device { Default, WaveFile, Loopback };
  Device device = Device::Default;
  std::string waveFile;  // WaveFile: where the recording goes
  int frequency = 44100;
  int channels = 2;  // Loopback: 1 or 2
};

class OpenALOutput : public AudioOutputBackend {
 public:
  // Opens the device and becomes the audio system's output; none (logged) when it cannot. One
  // output at a time; the wave-file writer can only be chosen before any other device opened.
  static std::unique_ptr<OpenALOutput> Open(const OpenALOutputOptions& options);
  ~OpenALOutput() override;
  OpenALOutput(const OpenALOutput&) = delete;
  OpenALOutput& operator=(const OpenALOutput&) = delete;

  void Update(const std::vector<AudioSource*>& sources, double unscaledDt) override;
  void Forget(const AudioSource* source) override;

  // Loopback only: mixes the next frames of what plays into out (interleaved floats, channels per
  // frame). False for other devices.
  bool Render(std::vector<float>& out, int frames);

  // Seconds of sound the device has mixed since it opened (its clock); -1 when it cannot say. A
  // recording run paces its frames by this, so the file keeps step with the game even when the
  // writer's thread is starved.
  double mixedSeconds() const;

  const OpenALOutputOptions& options() const { return options_; }
  std::string deviceName() const;
  // OpenAL sources held by playing voices now.
  int voicesInUse() const;
  // At most this many voices sound at once; more are skipped (and logged once).
  static constexpr int kMaxVoices = 128;

 private:
  struct Device;
  // What was last handed to OpenAL for a voice: a frame sets only what changed, since every
  // property write takes the mixer's lock.
  struct VoiceParams {
    float gain = -1, pitch = -1, reference = -1, maxDistance = -1, rolloff = -1;
    int loop = -1, relative = -1;
    Vector3 position{0, 0, 0}, velocity{0, 0, 0};
    bool placed = false;
  };
  struct Voice {
    uint32_t id = 0;
    uint32_t al = 0;  // OpenAL source name, 0 for none (silent clip, pool empty)
    VoiceParams sent;
  };
  struct Binding {
    Voice main;
    std::vector<Voice> oneShots;
    Vector3 lastPosition{0, 0, 0};
    bool hasLastPosition = false;
    bool seen = false;
  };
  struct Buffer {
    Ref<AudioClip> clip;
    uint32_t al = 0;
    uint32_t version = 0;
  };

  explicit OpenALOutput(const OpenALOutputOptions& options);
  void UpdateListener(double dt);
  void SyncSource(AudioSource& source, Binding& binding, double dt);
  // One voice of a source as the model has it.
  struct VoiceModel {
    uint32_t id = 0;
    AudioClip* clip = nullptr;
    double position = 0;
    float volumeScale = 1;
    bool loop = false;
  };
  void SyncVoice(AudioSource& source, const VoiceModel& model, Voice& voice, bool wanted,
                 bool paused, const Vector3& position, const Vector3& velocity);
  void ReleaseVoice(Voice& voice);
  uint32_t AcquireSource();
  uint32_t BufferFor(AudioClip* clip);
  void PurgeBuffers();

  OpenALOutputOptions options_;
  std::unique_ptr<Device> device_;
  std::unordered_map<const AudioSource*, Binding> bindings_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  std::vector<uint32_t> freeSources_;
  int createdSources_ = 0;
  bool poolWarned_ = false;
  Vector3 listenerLast_{0, 0, 0};
  bool hasListenerLast_ = false;
  int framesSincePurge_ = 0;
};

}  // namespace engine

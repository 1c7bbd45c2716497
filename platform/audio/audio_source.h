#pragma once
// A sound player on a game object. Headless: it keeps what plays where (the main clip, the
// overlapping one-shot voices, their positions); the audio system advances them with the
// unscaled frame time and an output backend can mix from the same state.
#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer_group.h"
#include "platform/core/component.h"

namespace engine {

// One sound playing on a source.
struct AudioVoice {
  // New for every start, so an output backend can tell a restart from a voice going on.
  uint32_t id = 0;
  Ref<AudioClip> clip;
  double position = 0;  // seconds into the clip
  float volumeScale = 1;
  bool paused = false;
};

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)
 public:
  Ref<AudioClip> clip;
  float volume = 1;  // 0 to 1
  float pitch = 1;   // playback rate; 0 holds the position
  bool loop = false;
  bool mute = false;  // keeps playing, heard as silence
  bool playOnAwake = true;
  bool ignoreListenerPause = false;
  float spatialBlend = 0;  // 0 flat, 1 fully positional
  // Positional sources fade with the logarithmic roll-off: full volume up to minDistance, then
  // minDistance / distance, held at its floor (minDistance / maxDistance) beyond maxDistance.
  float minDistance = 1;
  float maxDistance = 500;
  // How strongly the source's and the listener's motion bend its pitch; 0 for none.
  float dopplerLevel = 1;
  Ref<AudioMixerGroup> outputAudioMixerGroup;

  void Fields(FieldVisitor& v) override;

  // Starts the clip (again from the start when it was already going; from time() when stopped).
  // Without a clip nothing starts and nothing is heard: a source that such a Play already left
  // stopped, listed and reset has nothing to redo, and takes no new voice (ids only tell one
  // start from another).
  void Play() {
    const Playback& p = playback_;
    if (p.state == State::Stopped && p.registered && !clip && !p.main.clip && !p.main.paused &&
        p.main.volumeScale == 1 && p.delay == 0 && isActiveAndEnabled())
      return;
    Begin(0);
  }
  // As Play, after this many seconds; isPlaying from the call on.
  void PlayDelayed(float delaySeconds);
  // A voice of its own that plays to its clip's end over whatever else plays; Stop ends it.
  void PlayOneShot(AudioClip* oneShotClip, float volumeScale = 1);
  void Pause();
  void UnPause();
  void Stop();

  // The main clip or a one-shot voice is going (a pending delay counts).
  bool isPlaying() const {
    return playback_.state == State::Playing || playback_.state == State::Delayed ||
           (!playback_.oneShots.empty() && OneShotSounding());
  }
  bool isPaused() const { return playback_.state == State::Paused; }
  bool isDelayed() const { return playback_.state == State::Delayed; }
  // The main clip has started (its delay is over) and has not stopped; it may be paused.
  bool mainVoiceSounding() const {
    return playback_.main.clip &&
           (playback_.state == State::Playing ||
            (playback_.state == State::Paused && playback_.pausedFrom == State::Playing));
  }
  float delayRemaining() const { return static_cast<float>(playback_.delay); }
  // Seconds into the main clip.
  float time() const { return static_cast<float>(playback_.main.position); }
  void SetTime(float seconds);
  const AudioVoice& mainVoice() const { return playback_.main; }
  const std::vector<AudioVoice>& oneShotVoices() const { return playback_.oneShots; }

  // How loud the main clip is heard: 0 when muted, else volume times the group chain's gain
  // times the listener's volume. A one-shot voice is this times its volume scale.
  float EffectiveGain() const;

  // Moves every voice on by dt seconds of audio time; the audio system calls it each frame.
  void Advance(double dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  enum class State { Stopped, Delayed, Playing, Paused };

  // Playback is per object: a copy (Instantiate) starts silent.
  struct Playback {
    Playback() = default;
    Playback(const Playback&) {}
    Playback& operator=(const Playback&) { return *this; }

    State state = State::Stopped;
    State pausedFrom = State::Stopped;
    double delay = 0;
    AudioVoice main;
    std::vector<AudioVoice> oneShots;
    bool registered = false;
  };

  static uint32_t NextVoiceId();
  bool OneShotSounding() const;
  bool CanPlay(const char* what) const;
  void Begin(double delay);
  Playback playback_;
};

}  // namespace engine

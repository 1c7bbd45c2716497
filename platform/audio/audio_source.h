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
  enum class State : uint8_t { Stopped, Delayed, Playing, Paused };

  // What each frame reads of a source's playback: the car's sound calls (Play, isPlaying) and
  // Advance. The main voice is kept here in parts; its volume scale is always 1 and it is paused
  // exactly when the source is. A copy (Instantiate) starts silent.
  struct Frame {
    Frame() = default;
    Frame(const Frame&) {}
    Frame& operator=(const Frame&) { return *this; }

    State state = State::Stopped;
    State pausedFrom = State::Stopped;
    bool registered = false;
    bool hasOneShots = false;  // oneShots below is not empty
    bool moving = false;       // on the audio system's list of sources that move on
    uint32_t mainId = 0;
    double delay = 0;
    double mainPosition = 0;  // seconds into the main clip
    Ref<AudioClip> mainClip;
  };

 public:
  // Members lie in memory in this order: the first cache line holds volume, pitch, the frame's
  // playback state and the start of the clip's handle (all that telling whether there is a clip
  // reads), so a frame's calls on a source touch that line alone.
  alignas(64) float volume = 1;  // 0 to 1
  float pitch = 1;               // playback rate; 0 holds the position

 private:
  Frame frame_;

 public:
  Ref<AudioClip> clip;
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
    const Frame& f = frame_;
    if (f.state == State::Stopped && f.registered && !clip && !f.mainClip && f.delay == 0 &&
        isActiveAndEnabled())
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
    return frame_.state == State::Playing || frame_.state == State::Delayed ||
           (frame_.hasOneShots && OneShotSounding());
  }
  bool isPaused() const { return frame_.state == State::Paused; }
  bool isDelayed() const { return frame_.state == State::Delayed; }
  // The main clip has started (its delay is over) and has not stopped; it may be paused.
  bool mainVoiceSounding() const {
    return frame_.mainClip &&
           (frame_.state == State::Playing ||
            (frame_.state == State::Paused && frame_.pausedFrom == State::Playing));
  }
  float delayRemaining() const { return static_cast<float>(frame_.delay); }
  // Seconds into the main clip.
  float time() const { return static_cast<float>(frame_.mainPosition); }
  void SetTime(float seconds);
  AudioVoice mainVoice() const;
  const std::vector<AudioVoice>& oneShotVoices() const { return oneShots_.voices; }

  // How loud the main clip is heard: 0 when muted, else volume times the group chain's gain
  // times the listener's volume. A one-shot voice is this times its volume scale.
  float EffectiveGain() const;

  // Moves every voice on by dt seconds of audio time; the audio system calls it each frame.
  void Advance(double dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  friend class OpenALOutput;

  struct OneShots {
    OneShots() = default;
    OneShots(const OneShots&) {}
    OneShots& operator=(const OneShots&) { return *this; }
    std::vector<AudioVoice> voices;
  };

  static uint32_t NextVoiceId();
  // Advance has something to move on: the main clip plays or waits, or a one-shot is held.
  bool Moves() const {
    return frame_.state == State::Playing || frame_.state == State::Delayed || frame_.hasOneShots;
  }
  bool OneShotSounding() const;
  bool CanPlay(const char* what) const;
  void Begin(double delay);
  OneShots oneShots_;
};

}  // namespace engine

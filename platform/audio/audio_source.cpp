/*
 * Holds the playback model of a source: the main clip runs through a small state machine in
 * frame_, and one-shots are a plain list of voices beside it. The play, pause and stop calls just
 * edit this state; positions move in Advance, which the audio system calls for the sources on its
 * moving list. Code that sets a source going must therefore call Moved afterwards, or its position
 * stands still. hasOneShots mirrors whether the voice list is empty and has to change along with
 * it.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {
namespace {

constexpr const char* kInactiveSourceWarning = " called on an inactive AudioSource: ";
constexpr const char* kNullOneShotWarning = "AudioSource: PlayOneShot without a clip on ";

// Seconds of audio per second of time; a negative pitch is not supported and holds the position.
double Rate(float pitch) { return pitch > 0 && std::isfinite(pitch) ? pitch : 0.0; }

}  // namespace

void AudioSource::Fields(FieldVisitor& v) {
  v("clip", clip);
  v("volume", volume);
  v("pitch", pitch);
  v("loop", loop);
  v("mute", mute);
  v("playOnAwake", playOnAwake);
  v("ignoreListenerPause", ignoreListenerPause);
  v("spatialBlend", spatialBlend);
  v("minDistance", minDistance);
  v("maxDistance", maxDistance);
  v("dopplerLevel", dopplerLevel);
  v("outputAudioMixerGroup", outputAudioMixerGroup);
}

// Ids begin at 1, which leaves 0 for a voice that was never started.
uint32_t AudioSource::NextVoiceId() {
  static uint32_t next = 0;
  return ++next;
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::Warning(what + std::string(kInactiveSourceWarning) + GetName());
  return false;
}

void AudioSource::Begin(double delay) {
  if (!CanPlay("Play")) return;
  AudioSystem::Get().Add(this);
  Frame& f = frame_;
  // Restarting a source that plays, waits or is paused begins at 0. A stopped one keeps its
  // position, so SetTime(3) followed by Play starts three seconds in.
  if (f.state != State::Stopped) f.mainPosition = 0;
  f.mainId = NextVoiceId();
  f.mainClip = clip;
  f.delay = delay > 0 ? delay : 0;
  f.state = f.delay > 0 ? State::Delayed : State::Playing;
  if (!clip) f.state = State::Stopped;
  // Add ran before the state was set and may have found nothing moving, so the list is told again
  // here.
  AudioSystem::Get().Moved(this);
}

void AudioSource::PlayDelayed(float delaySeconds) { Begin(delaySeconds); }

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale) {
  if (!oneShotClip) {
    Log::Warning(kNullOneShotWarning + GetName());
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  AudioSystem::Get().Add(this);
  AudioVoice voice;
  voice.id = NextVoiceId();
  voice.clip = oneShotClip;
  voice.volumeScale = volumeScale;
  oneShots_.voices.push_back(voice);
  frame_.hasOneShots = true;
  AudioSystem::Get().Moved(this);
}

void AudioSource::Pause() {
  if (frame_.state == State::Playing || frame_.state == State::Delayed) {
    // Remembering the state lets UnPause resume a pending delay with what was left of it. A second
    // Pause finds Paused and leaves this value alone.
    frame_.pausedFrom = frame_.state;
    frame_.state = State::Paused;
  }
  for (AudioVoice& v : oneShots_.voices) v.paused = true;
}

void AudioSource::UnPause() {
  if (frame_.state == State::Paused) {
    frame_.state = frame_.pausedFrom;
    // While paused without one-shots the source counts as still, so a step may have taken it off
    // the moving list.
    AudioSystem::Get().Moved(this);
  }
  for (AudioVoice& v : oneShots_.voices) v.paused = false;
}

void AudioSource::Stop() {
  frame_.state = State::Stopped;
  frame_.delay = 0;
  frame_.mainPosition = 0;
  oneShots_.voices.clear();
  frame_.hasOneShots = false;
}

bool AudioSource::OneShotSounding() const {
  return std::any_of(oneShots_.voices.begin(), oneShots_.voices.end(),
                     [](const AudioVoice& v) { return !v.paused; });
}

AudioVoice AudioSource::mainVoice() const {
  AudioVoice v;
  v.id = frame_.mainId;
  v.clip = frame_.mainClip;
  v.position = frame_.mainPosition;
  v.paused = frame_.state == State::Paused;
  return v;
}

void AudioSource::SetTime(float seconds) {
  // A stopped source is measured by the clip it would play next, a started one by the clip it
  // started with, even if the clip field has changed since.
  const AudioClip* c = frame_.state == State::Stopped ? clip.get() : frame_.mainClip.get();
  double length = c ? c->length() : 0;
  frame_.mainPosition =
      std::clamp(std::isfinite(seconds) ? static_cast<double>(seconds) : 0.0, 0.0, length);
}

float AudioSource::EffectiveGain() const {
  if (mute) return 0;
  return std::clamp(volume, 0.0f, 1.0f) * MixerGain(outputAudioMixerGroup.get()) *
         std::clamp(AudioListener::volume, 0.0f, 1.0f);
}

void AudioSource::Advance(double dt) {
  if (AudioListener::pause && !ignoreListenerPause) return;
  const double rate = Rate(pitch);
  Frame& f = frame_;

  if (f.state == State::Delayed) {
    f.delay -= dt;
    // With 0.01 s of delay left, a 0.016 s step and pitch 2, delay becomes -0.006 and the clip
    // starts 0.012 s in. The delay itself is not scaled by pitch.
    if (f.delay <= 0) {
      // What is left of this frame after the delay runs already.
      f.mainPosition += -f.delay * rate;
      f.delay = 0;
      f.state = State::Playing;
    }
  } else if (f.state == State::Playing) {
    f.mainPosition += dt * rate;
  }
  // Tested apart from the branches above, so a clip whose delay has just run out is also checked
  // for its end.
  if (f.state == State::Playing) {
    const AudioClip* c = f.mainClip.get();
    const double length = c ? c->length() : 0;
    if (f.mainPosition >= length) {
      if (loop && length > 0) {
        // The overshoot is kept: 2.1 s into a 2 s clip continues at 0.1 s. The remainder also
        // covers a step longer than the clip.
        f.mainPosition = std::fmod(f.mainPosition, length);
      } else {
        f.state = State::Stopped;
        f.mainPosition = 0;
      }
    }
  }

  if (!f.hasOneShots) return;
  std::vector<AudioVoice>& voices = oneShots_.voices;
  for (AudioVoice& v : voices)
    if (!v.paused) v.position += dt * rate;
  std::erase_if(voices, [](const AudioVoice& v) {
    const AudioClip* c = v.clip.get();
    return !c || v.position >= c->length();
  });
  f.hasOneShots = !voices.empty();
}

void AudioSource::OnEnable() {
  AudioSystem::Get().Add(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Stopping first resets the position and drops the one-shots, so a source enabled again starts
  // from the beginning.
  Stop();
  AudioSystem::Get().Remove(this);
}

}  // namespace engine

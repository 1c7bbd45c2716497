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
  if (playback_.state != State::Stopped) playback_.main.position = 0;
  playback_.main.id = NextVoiceId();
  playback_.main.clip = clip;
  playback_.main.volumeScale = 1;
  playback_.main.paused = false;
  playback_.delay = delay > 0 ? delay : 0;
  playback_.state = playback_.delay > 0 ? State::Delayed : State::Playing;
  if (!clip) playback_.state = State::Stopped;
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
  playback_.oneShots.push_back(voice);
}

void AudioSource::Pause() {
  if (playback_.state == State::Playing || playback_.state == State::Delayed) {
    playback_.pausedFrom = playback_.state;
    playback_.state = State::Paused;
    playback_.main.paused = true;
  }
  for (AudioVoice& v : playback_.oneShots) v.paused = true;
}

void AudioSource::UnPause() {
  if (playback_.state == State::Paused) {
    playback_.state = playback_.pausedFrom;
    playback_.main.paused = false;
  }
  for (AudioVoice& v : playback_.oneShots) v.paused = false;
}

void AudioSource::Stop() {
  playback_.state = State::Stopped;
  playback_.delay = 0;
  playback_.main.position = 0;
  playback_.main.paused = false;
  playback_.oneShots.clear();
}

bool AudioSource::OneShotSounding() const {
  return std::any_of(playback_.oneShots.begin(), playback_.oneShots.end(),
                     [](const AudioVoice& v) { return !v.paused; });
}

void AudioSource::SetTime(float seconds) {
  const AudioClip* c = playback_.state == State::Stopped ? clip.get() : playback_.main.clip.get();
  double length = c ? c->length() : 0;
  playback_.main.position =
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
  Playback& p = playback_;

  if (p.state == State::Delayed) {
    p.delay -= dt;
    if (p.delay <= 0) {
      // What is left of this frame after the delay runs already.
      p.main.position += -p.delay * rate;
      p.delay = 0;
      p.state = State::Playing;
    }
  } else if (p.state == State::Playing) {
    p.main.position += dt * rate;
  }
  if (p.state == State::Playing) {
    const AudioClip* c = p.main.clip.get();
    const double length = c ? c->length() : 0;
    if (p.main.position >= length) {
      if (loop && length > 0) {
        p.main.position = std::fmod(p.main.position, length);
      } else {
        p.state = State::Stopped;
        p.main.position = 0;
      }
    }
  }

  for (AudioVoice& v : p.oneShots)
    if (!v.paused) v.position += dt * rate;
  std::erase_if(p.oneShots, [](const AudioVoice& v) {
    const AudioClip* c = v.clip.get();
    return !c || v.position >= c->length();
  });
}

void AudioSource::OnEnable() {
  AudioSystem::Get().Add(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  AudioSystem::Get().Remove(this);
}

}  // namespace engine

// Per-frame cost of the sound output: 32 playing sources whose gains, pitches and positions change
// every frame, brought into the OpenAL voices (a loopback device, so nothing is mixed meanwhile).
// The goal: at most 50 us a frame (BM_SoundOutputUpdate/32).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/openal_output.h"
#include "platform/core/core.h"

using namespace engine;

namespace {

void BM_SoundOutputUpdate(benchmark::State& state) {
  Engine::Init();
  {
    OpenALOutputOptions options;
    options.device = OpenALOutputOptions::Device::Loopback;
    auto output = OpenALOutput::Open(options);
    auto clip = AudioClip::CreateWithLength("tone", 1.0f);
    clip->SetData(std::vector<float>(clip->samples(), 0.1f));
    AudioMixer mixer;
    AudioMixerGroup* group = mixer.AddGroup("Master");
    GameObject::Create("ear")->AddComponent<AudioListener>();
    std::vector<AudioSource*> sources;
    for (int i = 0; i < state.range(0); ++i) {
      auto* s = GameObject::Create("source")->AddComponent<AudioSource>();
      s->clip = clip.get();
      s->loop = true;
      s->spatialBlend = i % 2 ? 1.0f : 0.0f;
      s->outputAudioMixerGroup = group;
      s->Play();
      sources.push_back(s);
    }
    AudioSystem& system = AudioSystem::Get();
    float t = 0;
    for (auto _ : state) {
      t += 1.0f / 60;
      for (size_t i = 0; i < sources.size(); ++i) {
        sources[i]->pitch = 1 + 0.5f * std::sin(t + i);
        sources[i]->volume = 0.5f + 0.4f * std::cos(t + i);
        sources[i]->transform()->SetPosition(Vector3(std::sin(t) * 10, 0, i));
      }
      system.Step(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
  }
  Engine::Shutdown();
}
BENCHMARK(BM_SoundOutputUpdate)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

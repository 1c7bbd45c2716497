/*
 * Covers group volumes on a shared mixer, then the small components that play clips through an
 * audio source. AudioMaster is a lazily loaded asset: the first GetInstance loads it, it writes
 * group volumes to mixer parameters in decibels, and sources routed to a group are scaled by the
 * levels along their chain. The mixer tests therefore go from setting a volume to reading a
 * parameter or a source's gain. The player tests use three one-second clips, a seeded random
 * generator and hand-run frames, which makes choices and playback times exact.
 */
#include "foundation/audio/audio_master.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "content/audio_content.h"
#include "foundation/audio/audio_utility.h"
#include "foundation/audio/music_menu.h"
#include "foundation/audio/one_shot_ui_audio_handler.h"
#include "foundation/audio/sfx_clip_variant.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/math/random.h"

using namespace tervane;
using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::Engine;
using engine::GameObject;

namespace {

class AudioMasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Init();
    // Repeated for each test, because two tests below replace or clear these registrations.
    content::RegisterAudioContent();
  }
  void TearDown() override { Engine::Shutdown(); }

  static AudioMixer* Mixer() {
    return engine::Resources::Load<AudioMixer>(content::kAudioMixerAssetName);
  }
  static float Level(const char* parameter) {
    // A start value that no test expects, so a read that writes nothing cannot pass for a real
    // level.
    float dB = 999;
    EXPECT_TRUE(Mixer()->GetFloat(parameter, dB)) << parameter;
    return dB;
  }
};

TEST_F(AudioMasterTest, InstanceIsLoadedOnceWithTheSixGroups) {
  EXPECT_FALSE(AudioMaster::isInstanceReady);
  AudioMaster* master = AudioMaster::GetInstance();
  ASSERT_NE(master, nullptr);
  EXPECT_TRUE(AudioMaster::isInstanceReady);
  EXPECT_EQ(AudioMaster::GetInstance(), master);
  EXPECT_EQ(master->name, AudioMaster::kInstanceName);
  EXPECT_EQ(master->audioMixer.get(), Mixer());

  for (const AudioGroupEntry& row : kAudioGroupTable) {
    // The group's enum value is the index into audioGroupVolumes, so the enum and that array have
    // to stay in the same order.
    const auto& entry = master->audioGroupVolumes[static_cast<size_t>(row.group)];
    EXPECT_EQ(entry.name, row.parameter);
    EXPECT_EQ(entry.Volume(), 1);
    EXPECT_TRUE(entry.Enabled());
    engine::AudioMixerGroup* group = master->GetAudioMixerGroup(row.group);
    ASSERT_NE(group, nullptr) << row.path;
    EXPECT_EQ(group->path(), row.path);
    EXPECT_TRUE(Mixer()->HasParameter(row.parameter));
  }
  EXPECT_EQ(master->GetVolume(AudioGroup::Music), 1) << "a fresh process starts at full volume";
}

TEST_F(AudioMasterTest, InitialisationLeavesTheAuthoredLevels) {
  // Set before the first GetInstance. If initialisation pushed its default volume of 1 to the
  // mixer, this would read 0 dB instead of -12.
  ASSERT_TRUE(Mixer()->SetFloat("MusicVolume", -12));
  AudioMaster::GetInstance();
  EXPECT_FLOAT_EQ(Level("MusicVolume"), -12);
  EXPECT_FLOAT_EQ(Level("MasterVolume"), 0);
}

TEST_F(AudioMasterTest, VolumeMapsLinearlyOntoDecibels) {
  struct Case {
    float volume;
    float dB;
  };
  // The level is (volume - 1) * 80 with the volume limited to 0 to 1, so 0.75 gives -20 and 0.25
  // gives -60. The limit applies only to the level: 1.5 maps to 0 dB, yet GetVolume still returns
  // 1.5.
  const Case cases[] = {{1, 0},    {0.5f, -40},  {0.25f, -60}, {0, -80},
                        {1.5f, 0}, {-0.2f, -80}, {0.75f, -20}};
  AudioMaster* master = AudioMaster::GetInstance();
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(AudioMaster::VolumeToDecibels(c.volume), c.dB) << c.volume;
    master->SetVolume(AudioGroup::Music, c.volume);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), c.dB) << c.volume;
    EXPECT_FLOAT_EQ(master->GetVolume(AudioGroup::Music), c.volume) << "stored as given";
  }
}

TEST_F(AudioMasterTest, EachGroupDrivesOnlyItsOwnParameter) {
  AudioMaster* master = AudioMaster::GetInstance();
  for (const AudioGroupEntry& row : kAudioGroupTable) {
    master->SetVolume(row.group, 0.5f);
    // Parameters hold a group's own level, not the sum along its chain. Halving Master therefore
    // leaves the others at 0 dB, although sources below it do get quieter.
    for (const AudioGroupEntry& other : kAudioGroupTable)
      EXPECT_FLOAT_EQ(Level(other.parameter), other.group == row.group ? -40 : 0)
          << row.parameter << " set, " << other.parameter << " read";
    // Back to 0 dB, so the next row again starts with every parameter at the same level.
    master->SetVolume(row.group, 1);
  }
}

TEST_F(AudioMasterTest, SwitchingOffSilencesAndKeepsTheVolume) {
  AudioMaster* master = AudioMaster::GetInstance();
  master->SetVolume(AudioGroup::Car, 0.5f);
  master->SetEnabled(AudioGroup::Car, false);
  EXPECT_FALSE(master->IsEnabled(AudioGroup::Car));
  // Off is written to the mixer as the lowest level, -80 dB, while the stored volume of 0.5 stays
  // as it was.
  EXPECT_FLOAT_EQ(Level("CarVolume"), -80);
  EXPECT_FLOAT_EQ(master->GetVolume(AudioGroup::Car), 0.5f);

  master->SetVolume(AudioGroup::Car, 0.75f);
  EXPECT_FLOAT_EQ(Level("CarVolume"), -80) << "a volume change while off stays silent";

  master->SetEnabled(AudioGroup::Car, true);
  EXPECT_TRUE(master->IsEnabled(AudioGroup::Car));
  // Switching on applies the volume stored while the group was off: 0.75 gives -20 dB. The older
  // 0.5 would have given -40.
  EXPECT_FLOAT_EQ(Level("CarVolume"), -20);
  EXPECT_TRUE(master->IsEnabled(AudioGroup::Effect)) << "switches are per group";
}

TEST_F(AudioMasterTest, RoutedSourcesHearTheirGroupChain) {
  Engine::RunFrames(1);
  auto* engineSound = GameObject::Create("engine")->AddComponent<AudioSource>();
  auto* wind = GameObject::Create("wind")->AddComponent<AudioSource>();
  auto* song = GameObject::Create("song")->AddComponent<AudioSource>();
  AudioUtility::SetAudioGroup(engineSound, AudioGroup::Car);
  AudioUtility::SetAudioGroup(wind, AudioGroup::Environment);
  AudioUtility::SetAudioGroup(song, AudioGroup::Music);
  // A null source must be accepted without a crash.
  AudioUtility::SetAudioGroup(nullptr, AudioGroup::Music);  // ignored
  AudioMaster* master = AudioMaster::GetInstance();
  EXPECT_EQ(engineSound->outputAudioMixerGroup.get(), master->GetAudioMixerGroup(AudioGroup::Car));

  master->SetVolume(AudioGroup::Effect, 0.75f);  // -20 dB on Effect and everything below it
  // A drop of 20 dB is a gain of 10^(-20/20) = 0.1. Car and Environment sit below Effect and
  // inherit it, while Music hangs on another branch and stays at 1.
  EXPECT_NEAR(engineSound->EffectiveGain(), 0.1f, 1e-5f);
  EXPECT_NEAR(wind->EffectiveGain(), 0.1f, 1e-5f);
  EXPECT_NEAR(song->EffectiveGain(), 1.0f, 1e-5f);

  master->SetEnabled(AudioGroup::Master, false);
  // Exactly zero is expected. Plain conversion of -80 dB would give 0.0001, so the lowest level
  // has to count as silence.
  EXPECT_EQ(song->EffectiveGain(), 0);
  EXPECT_EQ(engineSound->EffectiveGain(), 0);
}

TEST_F(AudioMasterTest, ReloadedAfterTheAssetIsGone) {
  AudioMaster::GetInstance()->SetVolume(AudioGroup::Music, 0.25f);
  Engine::Shutdown();  // unloads every asset
  // The static reference clears itself when the asset is unloaded, which is what makes the next
  // GetInstance load a new one.
  EXPECT_FALSE(AudioMaster::instance);
  Engine::Init();
  AudioMaster* master = AudioMaster::GetInstance();
  ASSERT_NE(master, nullptr);
  // Volumes live in the loaded asset, so the 0.25 set before the shutdown is gone and the default
  // is back.
  EXPECT_EQ(master->GetVolume(AudioGroup::Music), 1);
  EXPECT_NE(master->GetAudioMixerGroup(AudioGroup::Music), nullptr);
}

TEST_F(AudioMasterTest, MixerWithoutAGroupFailsThatEntryOnly) {
  engine::Resources::RegisterAsset("NoUIMixer", [] {
    auto mixer = std::make_unique<AudioMixer>();
    auto* master = mixer->AddGroup("Master");
    mixer->ExposeParameter("MasterVolume", master);
    mixer->ExposeParameter("MusicVolume", mixer->AddGroup("Music", master));
    return mixer;
  });
  // Registered under the name GetInstance loads, so this asset with the reduced mixer is used in
  // place of the usual one.
  engine::Resources::RegisterAsset(AudioMaster::kInstanceName, [] {
    auto asset = std::make_unique<AudioMaster>();
    asset->audioMixer = engine::Resources::Load<AudioMixer>("NoUIMixer");
    return asset;
  });
  engine::Log::StartCapture();
  AudioMaster* master = AudioMaster::GetInstance();
  ASSERT_NE(master, nullptr);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Master/UI"));
  // A group the mixer lacks yields null for that entry, with an error naming its path. The master
  // itself and the groups that were found keep working.
  EXPECT_EQ(master->GetAudioMixerGroup(AudioGroup::UI), nullptr);
  EXPECT_NE(master->GetAudioMixerGroup(AudioGroup::Music), nullptr);
  master->SetVolume(AudioGroup::Music, 0.5f);
  float dB = 0;
  // Read through the master's own mixer, because Level() would look at the regular content mixer
  // instead.
  EXPECT_TRUE(master->audioMixer->GetFloat("MusicVolume", dB));
  EXPECT_FLOAT_EQ(dB, -40);
}

TEST_F(AudioMasterTest, MissingAssetIsLoggedAndNone) {
  engine::Resources::ClearRegistrations();
  engine::Log::StartCapture();
  EXPECT_EQ(AudioMaster::GetInstance(), nullptr);
  EXPECT_FALSE(AudioMaster::isInstanceReady);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, AudioMaster::kInstanceName));
  auto* source = GameObject::Create("s")->AddComponent<AudioSource>();
  // With no master available, routing must leave the source without a group and must not fail.
  AudioUtility::SetAudioGroup(source, AudioGroup::Car);
  EXPECT_FALSE(source->outputAudioMixerGroup);
}

// Sound players over a few clips.
class SoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Init();
    for (const char* name : {"a", "b", "c"})
      clips.push_back(AudioClip::CreateWithLength(name, 1.0f));
  }
  void TearDown() override { Engine::Shutdown(); }

  // The Refs handed to the components do not own the clips. Ownership stays with the fixture.
  std::vector<engine::Ref<AudioClip>> Refs() const {
    std::vector<engine::Ref<AudioClip>> out;
    for (auto& c : clips) out.emplace_back(c.get());
    return out;
  }
  AudioSource* NewSource(const char* name) {
    auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
    // Keeps a source from starting by itself, so any playback seen later comes from the component
    // under test.
    source->playOnAwake = false;
    return source;
  }

  // Destroyed after TearDown has shut the engine down, so the sources are gone before the clips
  // they refer to.
  std::vector<std::unique_ptr<AudioClip>> clips;
};

TEST_F(SoundPlayerTest, MusicMenuPlaysASeededRandomClipOnItsFirstFrame) {
  std::set<AudioClip*> chosen;
  for (int seed = 1; seed <= 24; ++seed) {
    AudioSource* source = NewSource("music");
    auto* menu = source->gameObject()->AddComponent<MusicMenu>();
    menu->audioClips = Refs();
    menu->audioSource = source;
    // The menu draws its clip during the frame, so the seed must be set before RunFrames. The draw
    // must also be the first one after seeding, or it would not match the expected index.
    engine::Random::InitState(seed);
    // The upper bound is exclusive: Range(0, 3) gives 0, 1 or 2, the valid indexes for three
    // clips.
    const int expected = engine::Rng(seed).Range(0, 3);
    EXPECT_FALSE(menu->currentClip) << "nothing before the first frame";
    Engine::RunFrames(1);
    ASSERT_TRUE(menu->currentClip);
    EXPECT_EQ(menu->currentClip.get(), clips[expected].get()) << "seed " << seed;
    EXPECT_EQ(source->clip.get(), menu->currentClip.get());
    EXPECT_TRUE(source->isPlaying());
    chosen.insert(menu->currentClip.get());
    // Removed at once so that this menu takes no part in the next seed's frame.
    engine::DestroyImmediate(source->gameObject());
  }
  EXPECT_EQ(chosen.size(), 3u) << "every clip can be chosen";
}

TEST_F(SoundPlayerTest, MusicMenuWithoutClipsOrSourceDoesNothing) {
  engine::Log::StartCapture();
  auto* empty = GameObject::Create("empty")->AddComponent<MusicMenu>();
  auto* deaf = GameObject::Create("deaf")->AddComponent<MusicMenu>();
  deaf->audioClips = Refs();
  Engine::RunFrames(1);
  EXPECT_FALSE(empty->currentClip);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "empty"));
  // Choosing a clip and playing it are separate steps, so a missing source prevents only the
  // second.
  EXPECT_TRUE(deaf->currentClip) << "a clip is still chosen";
}

TEST_F(SoundPlayerTest, SFXClipVariantPlaysByIndexModuloTheCount) {
  AudioSource* source = NewSource("sfx");
  auto* variant = source->gameObject()->AddComponent<SFXClipVariant>();
  variant->audioClips = Refs();
  variant->audioSource = source;
  struct Case {
    int index;
    int clip;
  };
  // The index wraps around the three clips: 3 gives 0 and 7 gives 1. For -1 the expected clip is
  // 2, although the C++ remainder -1 % 3 is -1, so negative indexes need an extra correction.
  for (Case c : {Case{0, 0}, {2, 2}, {3, 0}, {7, 1}, {-1, 2}}) {
    variant->Play(c.index);
    EXPECT_EQ(variant->currentClip.get(), clips[c.clip].get()) << c.index;
    EXPECT_EQ(source->clip.get(), clips[c.clip].get()) << c.index;
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->isDelayed());
  }
}

TEST_F(SoundPlayerTest, SFXClipVariantRandomAndDelayed) {
  AudioSource* source = NewSource("sfx");
  auto* variant = source->gameObject()->AddComponent<SFXClipVariant>();
  variant->audioClips = Refs();
  variant->audioSource = source;

  engine::Random::InitState(99);
  variant->Play();
  // A second generator with the same seed repeats the draw, which holds only if Play draws once
  // from the shared one.
  EXPECT_EQ(variant->currentClip.get(), clips[engine::Rng(99).Range(0, 3)].get());
  EXPECT_TRUE(source->isPlaying());

  variant->PlayDelayed(0.5f);
  EXPECT_TRUE(source->isDelayed());
  EXPECT_EQ(source->clip.get(), variant->currentClip.get());
  // At 60 frames per second, 45 frames are 0.75 s. Half a second of that is the delay, which
  // leaves the clip 0.25 s in.
  Engine::RunFrames(45);
  EXPECT_FALSE(source->isDelayed());
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);

  variant->audioClips.clear();
  engine::Log::StartCapture();
  // With no clips the wrap-around would divide by zero, which is undefined for integers in C++.
  // The empty list has to be caught before any index is worked out.
  variant->Play(4);
  variant->Play();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "SFXClipVariant"));
}

TEST_F(SoundPlayerTest, UIHandlerPlaysOverlappingOneShots) {
  AudioSource* source = NewSource("ui");
  source->clip = clips[2].get();
  source->Play();
  auto* handler = source->gameObject()->AddComponent<OneShotUIAudioHandler>();
  handler->audioSource = source;
  handler->audioClipButtonClick = clips[0].get();
  handler->audioClipPopupShop = clips[1].get();

  handler->PlayButtonClick();
  // Six frames are 0.1 s, far less than the one-second clips, so the first click is still sounding
  // when the next two sounds start.
  Engine::RunFrames(6);
  handler->PlayButtonClick();
  handler->PlayPopupShow();
  const auto& voices = source->oneShotVoices();
  // Three voices at once: the second click did not cut off or replace the first.
  ASSERT_EQ(voices.size(), 3u);
  EXPECT_EQ(voices[0].clip.get(), clips[0].get());
  EXPECT_EQ(voices[1].clip.get(), clips[0].get());
  EXPECT_EQ(voices[2].clip.get(), clips[1].get());
  EXPECT_EQ(source->clip.get(), clips[2].get()) << "the source's own sound plays on";
  EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
}

TEST_F(SoundPlayerTest, CurrentIsTheLastCreatedAndDiesWithIt) {
  EXPECT_FALSE(OneShotUIAudioHandler::current);
  auto* first = GameObject::Create("first")->AddComponent<OneShotUIAudioHandler>();
  EXPECT_EQ(OneShotUIAudioHandler::current.get(), first);
  auto* second = GameObject::Create("second")->AddComponent<OneShotUIAudioHandler>();
  EXPECT_EQ(OneShotUIAudioHandler::current.get(), second);

  engine::DestroyImmediate(first->gameObject());
  // Only the handler that is current may clear the reference when it dies. Clearing it regardless
  // would lose the live second handler here.
  EXPECT_EQ(OneShotUIAudioHandler::current.get(), second) << "an older handler leaves current be";

  // Destroy takes effect at the end of the frame, unlike DestroyImmediate above, so current stays
  // valid until a frame has run.
  engine::Destroy(second->gameObject());
  EXPECT_EQ(OneShotUIAudioHandler::current.get(), second) << "live until the end of the frame";
  Engine::RunFrames(1);
  EXPECT_FALSE(OneShotUIAudioHandler::current);

  auto* third = GameObject::Create("third")->AddComponent<OneShotUIAudioHandler>();
  EXPECT_EQ(OneShotUIAudioHandler::current.get(), third);
  Engine::Shutdown();
  EXPECT_FALSE(OneShotUIAudioHandler::current) << "a scene teardown clears it too";
  // Started again so that TearDown has a running engine to shut down.
  Engine::Init();
}

}  // namespace

/*
 * Tests the audio model by its state alone, without an output device: decibel conversion, clip
 * data, the mixer's group tree and the playback of sources. Sources advance while
 * Engine::RunFrames steps a clock of 1/60 s a frame, so 6 frames stand for 0.1 s and 60 for a
 * one-second clip. A source has one main voice plus a list of one-shot voices, and its own volume,
 * its group chain and the listener multiply into its gain. Listener volume and pause are static,
 * so the source fixture resets them before and after a test.
 */
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"

using namespace engine;

namespace {

constexpr float kHalfGainDb = -6.0206f;  // 20 log10(0.5)

TEST(Decibels, MapsToLinearGainAndBack) {
  struct Case {
    float dB;
    float linear;
  };
  // -80 dB counts as silence and must give 0; the plain formula would give 0.0001, which the
  // tolerance of 1e-5 rejects. NaN is mapped to 0 as well, so it cannot spread into a mix.
  const Case cases[] = {{0, 1},      {kHalfGainDb, 0.5f},
                        {-20, 0.1f}, {-40, 0.01f},
                        {20, 10},    {-80, 0},
                        {-120, 0},   {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_NEAR(DecibelsToLinear(c.dB), c.linear, 1e-5f) << c.dB;

  EXPECT_NEAR(LinearToDecibels(1), 0, 1e-5f);
  EXPECT_NEAR(LinearToDecibels(0.5f), kHalfGainDb, 1e-4f);
  // Zero and negative gains have no finite logarithm, so they land on the silence level. A gain of
  // 1e-9 would be -180 dB and is raised to the same floor.
  EXPECT_EQ(LinearToDecibels(0), kSilenceDecibels);
  EXPECT_EQ(LinearToDecibels(-1), kSilenceDecibels);
  EXPECT_EQ(LinearToDecibels(1e-9f), kSilenceDecibels) << "quieter than silence is silence";
}

TEST(AudioClipTest, LengthFromFramesAndData) {
  auto clip = AudioClip::CreateWithLength("beep", 0.5f, 2, 48000);
  ASSERT_NE(clip, nullptr);
  // samples() counts frames per channel: 0.5 s * 48000 = 24000, whatever the number of channels.
  EXPECT_EQ(clip->samples(), 24000);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_FALSE(clip->hasData());

  auto tiny = AudioClip::Create("tiny", 2, 2, 8000);
  EXPECT_TRUE(tiny->SetData({0.1f, 0.2f, 0.3f, 0.4f}));
  // The offset is in frames. From frame 1 of 2 there is room for one stereo frame, two values, so
  // three values are refused instead of being cut short.
  EXPECT_FALSE(tiny->SetData({1, 2, 3}, 1)) << "past the end";
  std::vector<float> out(6);
  // Reading starts at frame 1, which is the third value, and goes back to the start of the clip
  // after the fourth until out is full.
  EXPECT_TRUE(tiny->GetData(out, 1));
  EXPECT_EQ(out, (std::vector<float>{0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f})) << "reads wrap";

  // A clip with no channels or no sample rate is not created; callers get null.
  EXPECT_EQ(AudioClip::Create("bad", 10, 0, 44100), nullptr);
  EXPECT_EQ(AudioClip::Create("bad", 10, 1, 0), nullptr);
}

// Master / Music, Effect / Car, Environment, UI.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master = mixer.AddGroup("Master");
    music = mixer.AddGroup("Music", master);
    effect = mixer.AddGroup("Effect", master);
    car = mixer.AddGroup("Car", effect);
    environment = mixer.AddGroup("Environment", effect);
    // Added without a parent on purpose, to see where such a group ends up. It is also left out of
    // the exposed parameters below, which a later test relies on.
    ui = mixer.AddGroup("UI");
    for (auto [name, group] : {std::pair{"MasterVolume", master},
                               {"MusicVolume", music},
                               {"EffectVolume", effect},
                               {"CarVolume", car}})
      ASSERT_TRUE(mixer.ExposeParameter(name, group));
  }

  // The group pointers below come from this mixer, so they are of use just as long as it exists.
  AudioMixer mixer;
  AudioMixerGroup *master, *music, *effect, *car, *environment, *ui;
};

TEST_F(MixerTest, GroupsAreFoundByPathGroupBeforeItsChildren) {
  EXPECT_EQ(ui->parent(), master) << "a group without a parent goes under the master";
  EXPECT_EQ(car->path(), "Master/Effect/Car");
  struct Case {
    const char* path;
    std::vector<AudioMixerGroup*> expected;
  };
  // A path matches a group together with its whole subtree. It may start below the master, as
  // Environment does, but it must not skip a level: Master/Car finds nothing because Car sits
  // under Effect.
  const Case cases[] = {
      {"Master", {master, music, effect, car, environment, ui}},
      {"Master/Effect", {effect, car, environment}},
      {"Master/Effect/Car", {car}},
      {"Master/UI", {ui}},
      {"Environment", {environment}},
      {"Master/Car", {}},
      {"Drums", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(mixer.FindMatchingGroups(c.path), c.expected) << c.path;
}

TEST_F(MixerTest, ParentFromAnotherMixerIsRefused) {
  AudioMixer other;
  AudioMixerGroup* foreign = other.AddGroup("Master");
  EXPECT_EQ(mixer.AddGroup("Stray", foreign), nullptr);
  EXPECT_FALSE(mixer.ExposeParameter("StrayVolume", foreign));
  // CarVolume already belongs to car. Exposing it for another group is refused, so a name cannot
  // silently change its target.
  EXPECT_FALSE(mixer.ExposeParameter("CarVolume", ui)) << "a name is exposed once";
  EXPECT_FALSE(mixer.ExposeParameter("", ui));
}

TEST_F(MixerTest, AttenuationFlowsDownTheTree) {
  // Gains multiply down the tree: car gets 0.5 * 0.5 = 0.25, environment only its parent's 0.5,
  // and music, in another branch, stays at 1.
  effect->SetAttenuation(kHalfGainDb);
  car->SetAttenuation(kHalfGainDb);
  EXPECT_NEAR(car->EffectiveGain(), 0.25f, 1e-5f);
  EXPECT_NEAR(environment->EffectiveGain(), 0.5f, 1e-5f);
  EXPECT_NEAR(music->EffectiveGain(), 1.0f, 1e-5f);

  // A silent master has a gain of exactly 0, so the product is 0 for the whole tree, whatever the
  // lower levels are.
  master->SetAttenuation(kSilenceDecibels);
  for (AudioMixerGroup* g : mixer.groups()) EXPECT_EQ(g->EffectiveGain(), 0.0f) << g->path();

  // Levels are clamped on the way in, so the stored attenuation stays between kSilenceDecibels and
  // kMaxDecibels.
  car->SetAttenuation(100);
  EXPECT_EQ(car->attenuation(), kMaxDecibels);
  car->SetAttenuation(-500);
  EXPECT_EQ(car->attenuation(), kSilenceDecibels);
}

TEST_F(MixerTest, ExposedParametersSetAndGetByName) {
  // Starts at a value the mixer would not return, to show that a successful read really writes the
  // output.
  float dB = 123;
  EXPECT_TRUE(mixer.GetFloat("CarVolume", dB));
  EXPECT_EQ(dB, 0);

  EXPECT_TRUE(mixer.SetFloat("CarVolume", -10));
  EXPECT_TRUE(mixer.GetFloat("CarVolume", dB));
  EXPECT_FLOAT_EQ(dB, -10);
  EXPECT_FLOAT_EQ(car->attenuation(), -10) << "the parameter is the group's level";
  EXPECT_FLOAT_EQ(effect->attenuation(), 0) << "and only that group's";

  dB = 7;
  EXPECT_FALSE(mixer.SetFloat("UIVolume", -10)) << "not exposed";
  EXPECT_FALSE(mixer.GetFloat("carvolume", dB)) << "names are exact";
  EXPECT_EQ(dB, 7) << "a failed read leaves the output alone";
  EXPECT_EQ(ui->attenuation(), 0);

  // Clearing undoes the -10 set above and brings back the level the group was added with, here 0.
  EXPECT_TRUE(mixer.ClearFloat("CarVolume"));
  EXPECT_TRUE(mixer.GetFloat("CarVolume", dB));
  EXPECT_EQ(dB, 0) << "back to the authored level";
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Init();
    // Static values are shared by the tests in the process, so they are set before a test and put
    // back in TearDown.
    AudioListener::volume = 1;
    AudioListener::pause = false;
    half = AudioClip::CreateWithLength("half", 0.5f);
    second = AudioClip::CreateWithLength("second", 1.0f);
    // The source keeps its default playOnAwake, but it has no clip yet and so stays silent until a
    // test starts it.
    source = GameObject::Create("speaker")->AddComponent<AudioSource>();
  }
  void TearDown() override {
    Engine::Shutdown();
    AudioListener::pause = false;
    AudioListener::volume = 1;
  }

  // The fixture owns the clips. Its members are destroyed after TearDown, so the clips outlive the
  // engine objects that refer to them.
  std::unique_ptr<AudioClip> half, second;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysToTheClipEndThenStops) {
  source->clip = half.get();
  EXPECT_FALSE(source->isPlaying()) << "no clip on enable: nothing to play";
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // 15 frames are 0.25 s. With 16 more the total is 31 / 60 = 0.517 s, just past the half-second
  // clip, and the source stops and rewinds.
  Engine::RunFrames(15);
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
  Engine::RunFrames(16);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
}

TEST_F(AudioSourceTest, LoopWrapsAndKeepsPlaying) {
  source->clip = half.get();
  source->loop = true;
  source->Play();
  // 45 frames are 0.75 s; one wrap takes off the 0.5 s clip length and leaves 0.25.
  Engine::RunFrames(45);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
}

TEST_F(AudioSourceTest, PlayAgainRestartsAndStopRewinds) {
  source->clip = second.get();
  source->Play();
  Engine::RunFrames(30);
  source->Play();
  EXPECT_EQ(source->time(), 0) << "Play while playing starts over";
  Engine::RunFrames(6);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
  // Play goes back to 0 when the source is playing, but it keeps a position set while stopped:
  // 0.75 + 6 / 60 = 0.85.
  source->SetTime(0.75f);
  source->Play();
  Engine::RunFrames(6);
  EXPECT_NEAR(source->time(), 0.85f, 1e-3f) << "a stopped source starts where it was set";
  // The clip is one second long, so a position of 9 ends up at 1.
  source->SetTime(9);
  EXPECT_FLOAT_EQ(source->time(), 1.0f) << "clamped to the clip";
}

// Playing a source that has no clip starts nothing, however often it is asked, and leaves it
// as a clipless Play leaves it; a clip set later plays as a new voice, and an inactive source
// still says why it does not play.
TEST_F(AudioSourceTest, PlayWithoutAClipStartsNothingUntilAClipIsSet) {
  struct Case {
    const char* name;
    std::function<void()> before;  // what the source did before the clipless Plays
  };
  // The cases differ in what the main voice still holds when its clip is taken away: nothing, a
  // stopped, running or paused voice, or a pending start. Clipless Plays must bring them to the
  // same state.
  const Case cases[] = {
      {"never played", [] {}},
      {"played a clip, then stopped",
       [&] {
         source->clip = second.get();
         source->Play();
         Engine::RunFrames(3);
         source->Stop();
         source->clip = nullptr;
       }},
      {"playing a clip when it is taken away",
       [&] {
         source->clip = second.get();
         source->Play();
         Engine::RunFrames(3);
         source->clip = nullptr;
       }},
      {"paused", [&] {
         source->clip = second.get();
         source->Play();
         source->Pause();
         source->clip = nullptr;
       }},
      {"delayed", [&] {
         source->clip = second.get();
         source->PlayDelayed(1);
         source->clip = nullptr;
       }},
  };
  for (const Case& c : cases) {
    // The member is reassigned because the case lambdas capture the fixture and act on source; a
    // fresh one keeps the cases apart.
    source = GameObject::Create(std::string("speaker ") + c.name)->AddComponent<AudioSource>();
    c.before();
    std::vector<uint32_t> ids;
    // Play is repeated with a frame in between, so that anything one call leaves behind, or a
    // frame changes, would show up in the next round.
    for (int i = 0; i < 4; ++i) {
      source->Play();
      EXPECT_FALSE(source->isPlaying()) << c.name;
      EXPECT_FALSE(source->isPaused()) << c.name;
      EXPECT_FALSE(source->isDelayed()) << c.name;
      EXPECT_EQ(source->mainVoice().clip.get(), nullptr) << c.name;
      EXPECT_EQ(source->mainVoice().volumeScale, 1) << c.name;
      EXPECT_FALSE(source->mainVoice().paused) << c.name;
      EXPECT_EQ(source->time(), 0) << c.name;
      ids.push_back(source->mainVoice().id);
      Engine::RunFrames(1);
    }
    auto& sources = AudioSystem::Get().sources();
    // Repeated Plays must neither list the source twice, which would step it twice a frame, nor
    // drop it from the list.
    EXPECT_EQ(std::count(sources.begin(), sources.end(), source), 1) << c.name;

    source->clip = half.get();
    source->Play();
    EXPECT_TRUE(source->isPlaying()) << c.name;
    EXPECT_EQ(source->mainVoice().clip.get(), half.get()) << c.name;
    // An output tells voices apart by id, so the real start needs an id that none of the clipless
    // Plays had.
    for (uint32_t id : ids) EXPECT_NE(source->mainVoice().id, id) << c.name;
    Engine::RunFrames(6);
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f) << c.name;
  }

  auto* go = GameObject::Create("muted radio");
  auto* radio = go->AddComponent<AudioSource>();
  radio->Play();
  go->SetActive(false);
  // Capture starts after the clipless Play on the active object, so the warning found must come
  // from what follows.
  Log::StartCapture();
  radio->Play();
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "muted radio")) << "an inactive source says so";
}

TEST_F(AudioSourceTest, PauseHoldsPositionAndVoices) {
  source->clip = second.get();
  source->Play();
  source->PlayOneShot(half.get());
  Engine::RunFrames(12);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  // 60 frames would carry the half-second one-shot past its end if the pause did not hold it too;
  // it stays at 12 / 60 = 0.2.
  Engine::RunFrames(60);
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
  ASSERT_EQ(source->oneShotVoices().size(), 1u);
  EXPECT_NEAR(source->oneShotVoices()[0].position, 0.2, 1e-3);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  Engine::RunFrames(6);
  EXPECT_NEAR(source->time(), 0.3f, 1e-3f);
}

TEST_F(AudioSourceTest, AdvancesWithUnscaledTimeHeldByListenerPause) {
  source->clip = second.get();
  source->Play();
  // With a time scale of 0 game time stands still, so progress here proves that sources use
  // unscaled time. The scale is set back before the second half.
  Time::SetTimeScale(0);
  Engine::RunFrames(12);
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f) << "game time stopped, sound goes on";
  Time::SetTimeScale(1);

  auto* menu = GameObject::Create("menu")->AddComponent<AudioSource>();
  menu->clip = second.get();
  // Lets this source go on under the listener's pause: menu reaches 0.2 while source stays at the
  // 0.2 it already had.
  menu->ignoreListenerPause = true;
  menu->Play();
  AudioListener::pause = true;
  Engine::RunFrames(12);
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
  // The listener's pause leaves the source's own state alone, so isPlaying stays true, unlike
  // after Pause().
  EXPECT_TRUE(source->isPlaying()) << "held, not paused";
  EXPECT_NEAR(menu->time(), 0.2f, 1e-3f);
  AudioListener::pause = false;
  Engine::RunFrames(6);
  EXPECT_NEAR(source->time(), 0.3f, 1e-3f);
}

TEST_F(AudioSourceTest, PitchScalesTheRate) {
  source->clip = second.get();
  source->pitch = 2;
  source->Play();
  // 15 frames at double rate cover 0.5 s of the clip; after 31 frames it would be at 1.03 s, past
  // the end.
  Engine::RunFrames(15);
  EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
  Engine::RunFrames(16);
  EXPECT_FALSE(source->isPlaying()) << "a one-second clip at double rate ends after half a second";
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndAtTheirClipEnd) {
  // The main clip is set but not started, so isPlaying below is true because of the one-shots
  // alone.
  source->clip = half.get();
  source->PlayOneShot(second.get(), 0.5f);
  Engine::RunFrames(15);
  source->PlayOneShot(half.get());
  ASSERT_EQ(source->oneShotVoices().size(), 2u);
  EXPECT_EQ(source->clip.get(), half.get()) << "one-shots leave the main clip alone";
  EXPECT_EQ(source->time(), 0);
  EXPECT_TRUE(source->isPlaying());

  // Counted in frames: the first voice runs from 0 to 60, the second from 15 to 45. This step ends
  // at frame 40 with both alive, the next at 50 with one left, and the last at 62 with none.
  Engine::RunFrames(25);  // 0.67 s: the second voice is 0.42 s into half a second
  EXPECT_EQ(source->oneShotVoices().size(), 2u);
  Engine::RunFrames(10);
  ASSERT_EQ(source->oneShotVoices().size(), 1u);
  EXPECT_EQ(source->oneShotVoices()[0].clip.get(), second.get());
  EXPECT_FLOAT_EQ(source->oneShotVoices()[0].volumeScale, 0.5f);
  Engine::RunFrames(12);
  EXPECT_TRUE(source->oneShotVoices().empty());
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StopEndsOneShots) {
  source->PlayOneShot(second.get());
  source->PlayOneShot(second.get());
  source->Stop();
  EXPECT_TRUE(source->oneShotVoices().empty());
  EXPECT_FALSE(source->isPlaying());
  Log::StartCapture();
  // A null clip adds no voice and leaves a warning instead of passing silently.
  source->PlayOneShot(nullptr);
  EXPECT_TRUE(source->oneShotVoices().empty());
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "PlayOneShot"));
}

// However a source's one-shots came to an end (or never began), the next one-shot sounds, moves on
// with the frames, holds while paused and ends with Stop; and isPlaying says so throughout.
TEST_F(AudioSourceTest, AOneShotAfterTheLastOneEndedPlaysAndMovesOn) {
  // Declared outside the case so that its lambda can destroy the clip while a voice is still using
  // it.
  std::unique_ptr<AudioClip> gone;
  struct Case {
    const char* name;
    std::function<AudioSource*()> before;  // the source to play on, its earlier one-shots over
  };
  const Case cases[] = {
      {"never had one", [&] { return source; }},
      {"stopped",
       [&] {
         source->PlayOneShot(half.get());
         Engine::RunFrames(3);
         source->Stop();
         return source;
       }},
      {"ran to its end",
       [&] {
         source->PlayOneShot(half.get());
         Engine::RunFrames(31);
         return source;
       }},
      {"lost its clip",
       [&] {
         gone = AudioClip::CreateWithLength("gone", 1.0f);
         source->PlayOneShot(gone.get());
         Engine::RunFrames(3);
         gone.reset();
         // The voice does not vanish together with its clip; the next frame notices the loss and
         // removes it.
         Engine::RunFrames(1);
         return source;
       }},
      {"a copy of a source with one going",
       [&] {
         source->PlayOneShot(second.get());
         Engine::RunFrames(3);
         // The copy is returned and the original keeps its one-shot, so the checks below show that
         // running voices are not copied.
         return Instantiate(source);
       }},
  };
  for (const Case& c : cases) {
    source = GameObject::Create(std::string("speaker ") + c.name)->AddComponent<AudioSource>();
    AudioSource* s = c.before();
    EXPECT_TRUE(s->oneShotVoices().empty()) << c.name;
    EXPECT_FALSE(s->isPlaying()) << c.name;

    s->PlayOneShot(second.get());
    EXPECT_TRUE(s->isPlaying()) << c.name;
    Engine::RunFrames(6);
    ASSERT_EQ(s->oneShotVoices().size(), 1u) << c.name;
    EXPECT_NEAR(s->oneShotVoices()[0].position, 0.1, 1e-3) << c.name;
    s->Pause();
    EXPECT_FALSE(s->isPlaying()) << c.name;
    // Frames pass during the pause, and the position must still be 0.1 afterwards.
    Engine::RunFrames(6);
    EXPECT_NEAR(s->oneShotVoices()[0].position, 0.1, 1e-3) << c.name;
    s->UnPause();
    EXPECT_TRUE(s->isPlaying()) << c.name;
    s->PlayOneShot(half.get());
    Engine::RunFrames(6);
    ASSERT_EQ(s->oneShotVoices().size(), 2u) << c.name;
    // Voices keep the order they were started in: the first has moved 0.1 + 0.1 = 0.2, the new one
    // 0.1.
    EXPECT_NEAR(s->oneShotVoices()[0].position, 0.2, 1e-3) << c.name;
    EXPECT_NEAR(s->oneShotVoices()[1].position, 0.1, 1e-3) << c.name;
    s->Stop();
    EXPECT_TRUE(s->oneShotVoices().empty()) << c.name;
    EXPECT_FALSE(s->isPlaying()) << c.name;
    // One more frame makes sure that stepping does not bring a stopped source back.
    Engine::RunFrames(1);
    EXPECT_FALSE(s->isPlaying()) << c.name;
  }
}

// The mixer steps only the sources that have something to move on. However a source fell still,
// starting it again moves it on from the next frame, and what it holds while paused is still
// looked after.
TEST_F(AudioSourceTest, ASourceThatFellStillMovesOnWhenStartedAgain) {
  struct Still {
    const char* name;
    std::function<void(AudioSource*)> act;
  };
  const Still stills[] = {
      {"ran to its end",
       [&](AudioSource* s) {
         s->Play();
         // 61 frames go one past the end of the one-second clip.
         Engine::RunFrames(61);
       }},
      {"stopped",
       [&](AudioSource* s) {
         s->Play();
         Engine::RunFrames(3);
         s->Stop();
       }},
      {"paused",
       [&](AudioSource* s) {
         s->Play();
         Engine::RunFrames(3);
         s->Pause();
       }},
      {"played without a clip",
       [&](AudioSource* s) {
         s->clip = nullptr;
         s->Play();
         Engine::RunFrames(2);
         // The clip is put back without a Play, so the restart that follows has something to play
         // while the source is still idle.
         s->clip = second.get();
       }},
      {"its one-shot ended",
       [&](AudioSource* s) {
         s->PlayOneShot(half.get());
         Engine::RunFrames(31);
       }},
      {"disabled and enabled again",
       [&](AudioSource* s) {
         s->Play();
         Engine::RunFrames(3);
         s->SetEnabled(false);
         Engine::RunFrames(2);
         // Enabling again does not restart the clip, because playOnAwake is switched off for these
         // sources.
         s->SetEnabled(true);
       }},
  };
  struct Again {
    const char* name;
    std::function<void(AudioSource*)> act;
    double moved;  // seconds a voice is in after the next six frames
    bool oneShot;  // the voice that moves is a one-shot's
  };
  // Six frames are 0.1 s. The delayed start uses up 0.05 s of it waiting, which leaves 0.05 s of
  // movement.
  const Again agains[] = {
      {"Play", [](AudioSource* s) { s->Play(); }, 0.1, false},
      {"PlayDelayed", [](AudioSource* s) { s->PlayDelayed(0.05f); }, 0.05, false},
      {"PlayOneShot", [&](AudioSource* s) { s->PlayOneShot(second.get()); }, 0.1, true},
  };
  for (const Still& still : stills) {
    // Every way of falling still is combined with every way of starting again, with a new source
    // for each pair, so one pair cannot affect the next.
    for (const Again& again : agains) {
      const std::string name = std::string(still.name) + ", then " + again.name;
      auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
      s->playOnAwake = false;
      s->clip = second.get();
      still.act(s);
      // The extra frames give the mixer time to stop stepping the source, so the restart has to
      // bring it back.
      Engine::RunFrames(2);
      ASSERT_FALSE(s->isPlaying()) << name;
      // The paused source is held at 3 / 60 = 0.05 and the others stand at 0, so the check
      // compares with the value read, not with 0.
      const float held = s->time();
      Engine::RunFrames(1);
      EXPECT_EQ(s->time(), held) << name;

      again.act(s);
      Engine::RunFrames(6);
      EXPECT_TRUE(s->isPlaying()) << name;
      if (again.oneShot) {
        ASSERT_EQ(s->oneShotVoices().size(), 1u) << name;
        EXPECT_NEAR(s->oneShotVoices()[0].position, again.moved, 1e-3) << name;
      } else {
        EXPECT_NEAR(s->time(), again.moved, 1e-3f) << name;
      }
      Engine::RunFrames(6);
      // A second stretch of six frames shows that the source is stepped continuously and did not
      // move just once on starting.
      EXPECT_NEAR(again.oneShot ? s->oneShotVoices()[0].position : s->time(), again.moved + 0.1,
                  1e-3)
          << name << ": and goes on moving";
    }
  }

  // Paused, then unpaused: on from where it was held.
  source->clip = second.get();
  // 6 frames playing, 6 held and 6 playing again: 0.1 + 0 + 0.1 = 0.2.
  source->Play();
  Engine::RunFrames(6);
  source->Pause();
  Engine::RunFrames(6);
  source->UnPause();
  Engine::RunFrames(6);
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f);

  // A paused source still lets go of a one-shot whose clip is gone.
  auto gone = AudioClip::CreateWithLength("gone", 1.0f);
  source->PlayOneShot(gone.get());
  source->PlayOneShot(second.get());
  source->Pause();
  Engine::RunFrames(2);
  // The clip is destroyed while the source is paused. One frame later its voice must be gone while
  // the other stays, so paused sources still get this upkeep.
  gone.reset();
  Engine::RunFrames(1);
  ASSERT_EQ(source->oneShotVoices().size(), 1u);
  EXPECT_EQ(source->oneShotVoices()[0].clip.get(), second.get());

  // A source destroyed while it moves is stepped no more; the others go on.
  auto* doomed = GameObject::Create("doomed")->AddComponent<AudioSource>();
  doomed->clip = second.get();
  doomed->Play();
  source->UnPause();
  Engine::RunFrames(1);
  // The object goes away between two frames, just after it was stepped. The next frames must pass
  // over it and still advance source by 6 / 60 = 0.1.
  DestroyImmediate(doomed->gameObject());
  const float before = source->time();
  Engine::RunFrames(6);
  EXPECT_NEAR(source->time(), before + 0.1f, 1e-3f);
}

// The main voice an output reads follows the source: its clip, where it is, paused exactly when
// the source is, at full scale, with one id from a start until the next.
TEST_F(AudioSourceTest, TheMainVoiceFollowsTheSource) {
  struct Case {
    const char* name;
    std::function<void()> act;
    bool newVoice;  // the act starts the clip again
  };
  // The cases run in order on one source, and each starts from the state the one before it left.
  // Reordering them changes what they test.
  const Case cases[] = {
      {"playing", [&] { Engine::RunFrames(6); }, false},
      {"paused", [&] { source->Pause(); }, false},
      {"held", [&] { Engine::RunFrames(6); }, false},
      {"unpaused", [&] { source->UnPause(); }, false},
      {"played again", [&] { source->Play(); }, true},
      {"delayed", [&] { source->PlayDelayed(0.05f); }, true},
      {"paused while delayed", [&] { source->Pause(); }, false},
      {"delay over", [&] {
         source->UnPause();
         Engine::RunFrames(6);
       }, false},
      {"stopped", [&] { source->Stop(); }, false},
      {"ran to its end", [&] {
         source->Play();
         Engine::RunFrames(70);
       }, true},
  };
  source->clip = second.get();
  source->Play();
  uint32_t id = source->mainVoice().id;
  for (const Case& c : cases) {
    c.act();
    const AudioVoice v = source->mainVoice();
    EXPECT_EQ(v.clip.get(), second.get()) << c.name;
    // The position is narrowed to float before the exact comparison, since time() returns a float.
    EXPECT_EQ(static_cast<float>(v.position), source->time()) << c.name;
    EXPECT_EQ(v.paused, source->isPaused()) << c.name;
    EXPECT_EQ(v.volumeScale, 1) << c.name;
    if (c.newVoice) {
      EXPECT_NE(v.id, id) << c.name;
      // The new id becomes the reference for the following cases, up to the next start.
      id = v.id;
    } else {
      EXPECT_EQ(v.id, id) << c.name;
    }
  }
}

TEST_F(AudioSourceTest, PlayDelayedStartsAfterTheDelay) {
  source->clip = second.get();
  source->PlayDelayed(0.5f);
  EXPECT_TRUE(source->isPlaying()) << "a pending start counts as playing";
  EXPECT_TRUE(source->isDelayed());
  // 15 frames are half of the delay: 0.25 s remain and the clip has not moved. After 30 more, 0.75
  // - 0.5 = 0.25 s have been played.
  Engine::RunFrames(15);
  EXPECT_EQ(source->time(), 0);
  EXPECT_NEAR(source->delayRemaining(), 0.25f, 1e-3f);
  Engine::RunFrames(30);
  EXPECT_FALSE(source->isDelayed());
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);

  source->PlayDelayed(0.5f);
  source->Stop();
  // One second is twice the delay, so a start that had survived Stop would be halfway through the
  // clip by now.
  Engine::RunFrames(60);
  EXPECT_FALSE(source->isPlaying()) << "Stop cancels a pending start";
}

TEST_F(AudioSourceTest, PlayOnAwakeAndDisable) {
  auto* go = GameObject::Create("radio");
  // The object is made inactive before the component is added, so the source cannot start until
  // its clip is set and the object is activated.
  go->SetActive(false);
  auto* radio = go->AddComponent<AudioSource>();
  radio->clip = second.get();
  Log::StartCapture();
  radio->Play();
  EXPECT_FALSE(radio->isPlaying()) << "an inactive source cannot play";
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "radio"));

  go->SetActive(true);
  EXPECT_TRUE(radio->isPlaying()) << "playOnAwake starts it when enabled";
  Engine::RunFrames(6);
  // Disabling ends playback and also rewinds, so the time is 0 at once, before another frame runs.
  radio->SetEnabled(false);
  EXPECT_FALSE(radio->isPlaying());
  EXPECT_EQ(radio->time(), 0);
  Engine::RunFrames(6);
  EXPECT_EQ(radio->time(), 0) << "a disabled source is not stepped";
}

TEST_F(AudioSourceTest, CopyStartsSilentAndDestroyedSourcesAreDropped) {
  source->clip = second.get();
  // Off so that enabling the copy does not start its clip; a copy that played anyway would have
  // taken over the original's running state.
  source->playOnAwake = false;
  source->Play();
  Engine::RunFrames(6);
  AudioSource* copy = Instantiate(source);
  EXPECT_FALSE(copy->isPlaying());
  EXPECT_EQ(copy->clip.get(), second.get());
  Engine::RunFrames(6);
  EXPECT_EQ(copy->time(), 0);
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f);

  // Bound by reference, so the count after the destruction looks at the current list and not at an
  // earlier copy.
  auto& sources = AudioSystem::Get().sources();
  EXPECT_EQ(std::count(sources.begin(), sources.end(), copy), 1);
  DestroyImmediate(copy->gameObject());
  // The pointer is compared by value and not followed, because its object no longer exists. The
  // frames after this would step a leftover entry.
  EXPECT_EQ(std::count(sources.begin(), sources.end(), copy), 0);
  Engine::RunFrames(3);
}

TEST_F(AudioSourceTest, EffectiveGainMultipliesVolumeGroupChainAndListener) {
  AudioMixer mixer;
  auto* master = mixer.AddGroup("Master", nullptr, kHalfGainDb);
  auto* sfx = mixer.AddGroup("Effect", master, -20);
  source->volume = 0.5f;
  EXPECT_FLOAT_EQ(source->EffectiveGain(), 0.5f) << "no group: straight to the listener";
  source->outputAudioMixerGroup = sfx;
  // 0.5 volume * 0.5 master * 0.1 group (-20 dB) = 0.025; halving the listener volume then makes
  // it 0.0125.
  EXPECT_NEAR(source->EffectiveGain(), 0.5f * 0.5f * 0.1f, 1e-6f);
  AudioListener::volume = 0.5f;
  EXPECT_NEAR(source->EffectiveGain(), 0.5f * 0.5f * 0.1f * 0.5f, 1e-6f);
  source->mute = true;
  EXPECT_EQ(source->EffectiveGain(), 0);
  source->mute = false;
  // A volume of 3 counts as 1, which leaves 0.5 * 0.1 * 0.5 = 0.025 from the groups and the
  // listener.
  source->volume = 3;
  EXPECT_NEAR(source->EffectiveGain(), 0.5f * 0.1f * 0.5f, 1e-6f) << "volume is at most 1";
}

}  // namespace

// The car's sound sources and the rules that set their volumes and pitches.
#include <gtest/gtest.h>

#include "content/audio/game_sounds.h"
#include "content/audio_content.h"
#include "foundation/audio/audio_master.h"
#include "platform/audio/audio.h"
#include "tests/vehicles/car_fixture.h"
#include "vehicles/dravo_create_audio_source.h"
#include "vehicles/dravo_settings.h"

namespace tervane::testing {
namespace {

// Drives the test car with its real sound content and checks which sources play, how loud and at
// what pitch. Many of these tests write an input such as pedal, revs or speed straight into the
// car and call its sound step by hand, so that no frame runs in between to change the value; the
// rest run whole frames and let the car's own steps do the work. The base setup has to come first,
// because it starts the engine platform that the audio and sound content is then registered with.
class CarSoundTest : public CarTest {
 public:
  void SetUp() override {
    CarTest::SetUp();
    content::RegisterAudioContent();
    content::RegisterSoundContent();
  }
  static engine::AudioSource* Source(Dravo_CarController* car, const char* name) {
    // The path is the holder's name, a slash and the source's name. A missing object and an object
    // without an audio source both give null, so callers test the result before using it.
    engine::Transform* t =
        car->transform()->Find(std::string(Dravo_CarController::kAllAudioSourcesName) + "/" + name);
    return t ? t->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
  }
};

TEST_F(CarSoundTest, LoopingSourcesAreMadeUnderTheSoundHolderInTheirGroups) {
  Dravo_CarController* car = ReadyCar();
  car->ApplyEngineSound(0);  // the layers sound while the engine runs
  AudioMaster* master = AudioMaster::GetInstance();
  ASSERT_NE(master, nullptr);
  struct Case {
    const char* name;
    float minD, maxD;
    bool playing;
    AudioGroup group;
  };
  const Case cases[] = {{"Engine Sound On AudioSource", 5, 50, true, AudioGroup::Car},
                        {"Engine Sound Off AudioSource", 5, 25, true, AudioGroup::Car},
                        {"Engine Sound Idle AudioSource", 5, 25, true, AudioGroup::Car},
                        {"Reverse Sound AudioSource", 1, 10, false, AudioGroup::Car},
                        {"Wind Sound AudioSource", 1, 10, true, AudioGroup::Environment},
                        {"Brake Sound AudioSource", 1, 10, true, AudioGroup::Car}};
  for (const Case& c : cases) {
    // A missing source ends the test here, since the checks below read through the pointer.
    engine::AudioSource* s = Source(car, c.name);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_TRUE(s->loop) << c.name;
    EXPECT_TRUE(s->clip) << c.name << " has its clip";
    EXPECT_EQ(s->minDistance, c.minD) << c.name;
    EXPECT_EQ(s->maxDistance, c.maxD) << c.name;
    EXPECT_EQ(s->spatialBlend, 1) << c.name;
    EXPECT_EQ(s->dopplerLevel, 0.5f) << c.name;
    EXPECT_EQ(s->isPlaying(), c.playing) << c.name;
    EXPECT_EQ(s->outputAudioMixerGroup.get(), master->GetAudioMixerGroup(c.group)) << c.name;
  }
  EXPECT_EQ(Source(car, "NOS Blow"), nullptr) << "no turbo, no blow-off source";
  EXPECT_EQ(Source(car, "Turbo Sound AudioSource"), nullptr);
}

TEST_F(CarSoundTest, EngineLayersFollowThePedalAndTheRevs) {
  Dravo_CarController* car = ReadyCar();
  engine::AudioSource* on = car->engineSoundOn.get();
  engine::AudioSource* off = car->engineSoundOff.get();
  engine::AudioSource* idle = car->engineSoundIdle.get();
  ASSERT_TRUE(on && off && idle);

  car->gasInput = 1;
  car->engineRPM = car->maxEngineRPM * 0.5f;
  car->ApplyEngineSound(0);
  EXPECT_FLOAT_EQ(on->volume, 0.85f) << "full gas is held at the layer's cap";
  EXPECT_FLOAT_EQ(idle->volume, 0) << "idle is silent from half the rev range up";
  // The expected pitch is 1.25. The leading 1.0f makes the division a float one; 3500 / 7000 on
  // its own would be 0 in integers.
  EXPECT_FLOAT_EQ(on->pitch, 0.75f + 1.0f * 3500 / 7000) << "the step factor is 1 at 0.02 s";

  car->gasInput = 0;
  car->engineRPM = 0;
  car->ApplyEngineSound(0);
  // With the pedal released the on layer keeps a floor of 0.05 rather than going silent.
  EXPECT_FLOAT_EQ(on->volume, 0.05f);
  EXPECT_FLOAT_EQ(idle->volume, 0.85f);
  EXPECT_FLOAT_EQ(off->volume, 0.85f) << "the off layer uses the idle volume of the step before";
  // The first call read the idle volume 0 left by the half-rev step and gave 0.85. This one reads
  // the 0.85 that call stored, so the off layer falls to 1 - 0.85 = 0.15.
  car->ApplyEngineSound(0);
  EXPECT_FLOAT_EQ(off->volume, 0.15f);
  EXPECT_FLOAT_EQ(on->pitch, 0.75f);
}

TEST_F(CarSoundTest, AStoppedEngineFallsSilentAndARunningOneComesBack) {
  Dravo_CarController* car = ReadyCar();
  engine::AudioSource* layers[] = {car->engineSoundOn.get(), car->engineSoundOff.get(),
                                   car->engineSoundIdle.get()};
  // Only the flag is changed, so the silence must come from the sound step itself.
  car->engineRunning = false;
  car->ApplyEngineSound(0);
  for (engine::AudioSource* s : layers) {
    EXPECT_FALSE(s->isPlaying()) << "a 0.02 s step drops the pitch to 0 at once";
    EXPECT_EQ(s->pitch, 0);
  }
  car->engineRunning = true;
  car->ApplyEngineSound(0);
  for (engine::AudioSource* s : layers) EXPECT_TRUE(s->isPlaying());

  car->ResetAudios();
  for (engine::AudioSource* s : layers) EXPECT_FALSE(s->isPlaying());
  car->ApplyEngineSound(0);
  for (engine::AudioSource* s : layers) EXPECT_TRUE(s->isPlaying()) << "engine layers replay";
  // Half a second of whole frames gives the car's own steps their chance to restart these two,
  // which the single engine call above does not.
  RunSeconds(0.5f);
  EXPECT_FALSE(car->windSound->isPlaying()) << "nothing plays the wind again";
  EXPECT_FALSE(car->brakeSound->isPlaying());
}

TEST_F(CarSoundTest, WindBrakeAndReverseFollowTheCar) {
  Dravo_CarController* car = ReadyCar();
  const float maxWind = Dravo_Settings::Instance()->maxWindSoundVolume;
  // Twice the speed at which the volume reaches its cap; the 150 below is half of it and gives
  // half the maximum volume.
  car->speed = 600;
  car->Sounds();
  EXPECT_FLOAT_EQ(car->windSound->volume, maxWind) << "capped from 300 km/h";
  EXPECT_GE(car->windSound->pitch, 0.9f);
  EXPECT_LE(car->windSound->pitch, 1.0f);
  car->speed = 150;
  car->Sounds();
  EXPECT_FLOAT_EQ(car->windSound->volume, maxWind * 0.5f);

  car->direction = -1;
  car->Sounds();
  EXPECT_EQ(car->brakeSound->volume, 0) << "no squeal in reverse";

  // Reversing beeps, louder and higher with speed; forward again it stops.
  engine::AudioSource* beep = car->reversingSound.get();
  // The direction was set to -1 by hand and the sound step has run, yet that alone does not start
  // the beep.
  EXPECT_FALSE(beep->isPlaying());
  car->EnableEngineControl();
  car->brakeInput = 1;  // held at a standstill: the gearbox goes into reverse
  // The direction may still be the -1 written above, so the wait also asks for the beep and cannot
  // end on the direction alone.
  ASSERT_TRUE(RunUntil([&] { return car->direction == -1 && beep->isPlaying(); }, 2));
  EXPECT_FLOAT_EQ(beep->pitch, beep->volume);
  car->brakeInput = 0;
  ASSERT_TRUE(RunUntil([&] { return car->direction == 1; }, 2));
  // Three frames for the sound to follow the change of direction.
  RunSeconds(0.05f);
  EXPECT_FALSE(beep->isPlaying());
  EXPECT_EQ(beep->volume, 0);
  car->brakeInput = 1;
  ASSERT_TRUE(RunUntil([&] { return beep->isPlaying(); }, 2));
  // Taking control away silences the beep within the call; no frame runs before the check.
  car->DisableEngineControl();
  EXPECT_FALSE(beep->isPlaying());
}

TEST_F(CarSoundTest, EngineStartIsAOneShotThatGoesWhenItEnds) {
  SpawnGround();
  Dravo_CarController* car = SpawnCar();
  RunSeconds(0.1f);
  engine::AudioSource* start = car->engineStartSound.get();
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->isPlaying());
  EXPECT_FALSE(start->loop);
  EXPECT_EQ(start->outputAudioMixerGroup.get(), nullptr) << "one-shots go to no group";
  // The clip length is read before the frames run. After them the source is gone and the raw
  // pointer must not be used, so the check goes through the car's own handle.
  RunSeconds(start->clip->length() + 0.1f);
  EXPECT_FALSE(car->engineStartSound) << "its object is destroyed once the clip has played";
}

// The car keeps its sources between steps. Whatever a handle is made to name between two steps
// (another source, with nothing else in the scene changing; none; a destroyed source), the next
// step writes to what it names then, and to nothing else.
TEST_F(CarSoundTest, EachStepSoundsOnWhatItsHandlesNameThen) {
  struct Case {
    const char* name;
    // A pointer to member lets the table name a field before a car exists; each pass applies it to
    // its own car.
    engine::Ref<engine::AudioSource> Dravo_CarController::*handle;
    // Runs the part of the step that sets the source's volume; the volume it sets.
    float (*step)(Dravo_CarController& car);
  };
  const Case cases[] = {
      {"wind", &Dravo_CarController::windSound,
       [](Dravo_CarController& car) {
         car.speed = 150;
         car.Sounds();
         return 0.5f * Dravo_Settings::Instance()->maxWindSoundVolume;
       }},
      {"engine on", &Dravo_CarController::engineSoundOn,
       [](Dravo_CarController& car) {
         car.gasInput = 0.5f;
         car.ApplyEngineSound(0);
         return 0.5f;
       }},
      {"engine idle", &Dravo_CarController::engineSoundIdle,
       [](Dravo_CarController& car) {
         car.engineRPM = 0;
         car.ApplyEngineSound(0);
         return car.maxEngineSoundVolume;
       }},
  };
  enum class Change { kOther, kNone, kDestroyed };
  // A marker volume: a source that still holds it after a step was not written to.
  constexpr float kUntouched = 0.123f;
  for (const Case& c : cases)
    for (Change change : {Change::kOther, Change::kNone, Change::kDestroyed}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(change)));
      // Each pass gets a fresh car on the same ground, and the car is destroyed at the end of the
      // pass so that the next one spawns in a clear place.
      Dravo_CarController* car = ReadyCar();
      // Made before the first step, so that pointing the handle at it later is the only change.
      engine::Ref<engine::AudioSource> spare = Dravo_CreateAudioSource::NewAudioSource(
          car->gameObject(), "Spare", 1, 10, 0, nullptr, true, false, false);
      RunSeconds(0.1f);
      c.step(*car);  // takes the links as they stand
      // The reference changes the car's own field, while the copy in old goes on naming the
      // original source and turns false once that is destroyed.
      engine::Ref<engine::AudioSource>& handle = car->*c.handle;
      engine::Ref<engine::AudioSource> old = handle;
      ASSERT_TRUE(old && spare);
      old->volume = kUntouched;
      spare->volume = kUntouched;
      if (change == Change::kOther) handle = spare.get();
      if (change == Change::kNone) handle = nullptr;
      if (change == Change::kDestroyed) engine::DestroyImmediate(old->gameObject());
      // With no source or a destroyed one the step must still run through; it returns the expected
      // volume either way.
      const float expected = c.step(*car);
      EXPECT_FLOAT_EQ(spare->volume, change == Change::kOther ? expected : kUntouched);
      if (old) {
        EXPECT_FLOAT_EQ(old->volume, kUntouched);
      }
      EXPECT_EQ(change == Change::kDestroyed, !old);
      // Whole frames go on the same way.
      RunSeconds(0.1f);
      // A spare that the handle names is the car's live source and is rewritten by these frames,
      // so only the other two changes leave it at the marker.
      if (change != Change::kOther) {
        EXPECT_FLOAT_EQ(spare->volume, kUntouched);
      }
      if (old) {
        EXPECT_FLOAT_EQ(old->volume, kUntouched);
      }
      engine::DestroyImmediate(car->gameObject());
    }
}

}  // namespace
}  // namespace tervane::testing

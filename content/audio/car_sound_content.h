#pragma once
// Puts the game's car sounds on a car template and on the cars' shared settings.
namespace tervane {
class Dravo_CarController;
class Dravo_Settings;
}  // namespace tervane

namespace tervane::content {

// The engine start clip and the three engine layers (idle, on load, off load).
void FitEngineSounds(Dravo_CarController& car);
// Gear shifts, crashes, reverse beep, wind, brake squeal, turbo and exhaust pops.
void FitSharedCarSounds(Dravo_Settings& settings);

}  // namespace tervane::content

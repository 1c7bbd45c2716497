#pragma once
// The screen the game draws on: its size in pixels (the window's drawable size, the offscreen
// target's size, or the headless default) and how long the device may sit idle before it dims.
namespace engine {

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Screen {
 public:
  static constexpr int kHeadlessWidth = 1280;
  static constexpr int kHeadlessHeight = 720;

  static int width() { return width_; }
  static int height() { return height_; }
  static float dpi() { return dpi_; }
  // The app sets it when the window or offscreen target opens or changes size; tests call it to
  // try other screens.
  // Sizes below one pixel are raised to one.
  static void SetSize(int width, int height);
  static int sleepTimeout() { return sleepTimeout_; }
  static void SetSleepTimeout(int value) { sleepTimeout_ = value; }
  static void Reset();

 private:
  static inline int width_ = kHeadlessWidth;
  static inline int height_ = kHeadlessHeight;
  static inline float dpi_ = 96;
  static inline int sleepTimeout_ = SleepTimeout::SystemSetting;
};

}  // namespace engine

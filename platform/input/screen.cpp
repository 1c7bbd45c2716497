/*
 * Keeps the screen size at least one pixel each way; Reset leaves the dpi alone.
 */
#include "platform/input/screen.h"

namespace engine {

void Screen::SetSize(int width, int height) {
  width_ = width < 1 ? 1 : width;
  height_ = height < 1 ? 1 : height;
}

void Screen::Reset() {
  width_ = kHeadlessWidth;
  height_ = kHeadlessHeight;
  sleepTimeout_ = SleepTimeout::SystemSetting;
}

}  // namespace engine

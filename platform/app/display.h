#pragma once
// What the player sees: the app's one OpenGL context and the backend drawing into it.
//   - a display and no --headless: an SDL window (size, vsync and multisampling from the display
//     settings), presented every frame; closing it ends the run through the quit notification;
//   - no window but pixels wanted (--screenshot): an offscreen EGL context of the same size;
//   - otherwise nothing: the render system keeps its headless backend.
// --screenshot writes the last frame as PNG when the run ends: from the window's own pixels when
// there is a window, else from the offscreen frame.
#include <memory>
#include <string>

union SDL_Event;

namespace engine {

struct DisplaySettings {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  int msaa = 4;  // samples of the frame target, 1 for none

  // Reads "display.json" of the data folder ({"width", "height", "vsync", "msaa"}); a missing
  // file gives the defaults, a bad one logs and gives them too.
  static DisplaySettings Load(const std::string& path);
};

class Display {
 public:
  enum class Mode { Headless, Window, Offscreen };

  // Opens a window (wantWindow and a display), else an offscreen context (wantPixels), else
  // nothing. A window that cannot open falls back to offscreen or headless with a log line.
  static std::unique_ptr<Display> Open(const DisplaySettings& settings, bool wantWindow,
                                       bool wantPixels);
  ~Display();

  Mode mode() const { return mode_; }
  // Drains the window's events (the only place SDL is polled); closing the window asks the
  // application to quit.
  void PumpEvents();
  // After a frame was rendered: shows it in the window.
  void Present();
  // Only render the frames that will be seen (offscreen: the last one).
  bool rendersEveryFrame() const { return mode_ == Mode::Window; }
  // Writes the last frame as PNG; false (with a log line) when it cannot.
  bool WriteScreenshot(const std::string& path);
  int presentedFrames() const { return presented_; }

  struct Impl;

 private:
  Display() = default;
  Mode mode_ = Mode::Headless;
  std::unique_ptr<Impl> impl_;
  int presented_ = 0;
};

// Keys, mouse buttons and touches from the window go to the input queue here; every SDL event
// that the display itself does not consume passes through this one function.
void TranslateInputEvent(const SDL_Event& event);

}  // namespace engine

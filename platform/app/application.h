#pragma once
// The application: options from the command line, the engine run, frame pacing and lifecycle
// (pause, quit), and the display (window, offscreen or none; see display.h). SIGINT and SIGTERM end
// the run through the quit notification, so components can save on the way out.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct AppOptions {
  bool headless = false;
  bool autoplay = false;
  int frames = -1;  // -1: until quit
  std::string screenshot;
  std::string dataDir;
  // A level for the autoplay to drive ("track:N", "ramp:N"); the game reads it.
  std::string level;
  // The on-foot session on a level's start platform (the game reads it).
  bool onFoot = false;
  uint32_t seed = 12345;
  // Display choices; unset ones come from display.json in the data folder, then the defaults.
  std::string windowSize;  // "WIDTHxHEIGHT"
  int vsync = -1;          // 0 off, 1 on
  int msaa = -1;           // samples, 1 for none
  // Sound: a window run plays through the default device; a headless run opens none unless
  // sound is asked for, or a recording: the wave-file device writes what it would play to
  // soundFile, in real time, so the run is paced at the frame rate.
  bool sound = false;
  std::string soundFile;
};

class Application {
 public:
  // Parses the flags; prints usage and returns false (with exitCode set) for --help or bad input.
  static bool ParseArgs(int argc, char** argv, AppOptions& options, int& exitCode);

  // Starts the engine, runs `startup` (content registration, first scene), then the loop.
  // Returns the process exit code.
  static int Run(const AppOptions& options, const std::function<void()>& startup);

  static const AppOptions& options();
  // Ends the run after the current frame (the quit notification goes out first).
  static void Quit();
  static bool isQuitting();
  // The pause notification every component gets when the app goes to the background and back.
  static void SetPaused(bool paused);
  static bool isPaused();

  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  // Whether a display is there to open a window on.
  static bool DisplayAvailable();
};

}  // namespace engine

/*
 * Runs the game from parsed options to process exit. Run takes the data folder, starts the engine,
 * opens display and sound, calls the startup hook and then loops: pump events, step one engine
 * frame, present, wait. Signals, the closed window and Quit all meet in one flag that the loop
 * polls, so the teardown after the loop is the same however a run ends. Options, quit flag, pause
 * flag and frame rate are file-level state behind static methods, so a process has one run at a
 * time.
 */
#include "platform/app/application.h"

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/app/display.h"
#include "platform/audio/openal_output.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/math/random.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/store/paths.h"
#include "platform/store/prefs.h"

namespace engine {
namespace {

AppOptions currentOptions;
// Atomic because the signal handler writes it while the loop and WaitForMixer read it.
std::atomic<bool> quitRequested{false};
bool paused = false;
int frameRate = 60;

// Sets the flag and nothing else, since little more is allowed inside a signal handler; saving and
// teardown happen later on the main thread.
extern "C" void HandleQuitSignal(int) { quitRequested = true; }

// One run at a time writes a data folder. A second run plays on without saving rather than
// waiting for the first to end, so starting the game twice never hangs or tears the store.
void TakeDataDir() {
  // Only HeldElsewhere turns saving off; any other result carries on silently.
  if (Paths::LockDataDir() != DataDirLock::HeldElsewhere) return;
  Log::Warning("Another run of Tervane is using the data folder " + Paths::DataDir().string() +
               "; this run plays on without saving");
  Prefs::SetReadOnly("another run of Tervane is using the data folder");
}

// A recording keeps step with the mixer's clock rather than the wall clock: on a busy machine the
// writer's thread may fall behind, and the file must still hold every frame's sound. A clock that
// stops moving is not waited for.
void WaitForMixer(const OpenALOutput& output, double seconds) {
  constexpr auto kPoll = std::chrono::milliseconds(1);
  // The count restarts whenever the clock advances, so only 500 polls in a row without movement,
  // at least half a second, end the wait. A slow but moving mixer is waited for to the end.
  constexpr int kGiveUpPolls = 500;
  double last = output.mixedSeconds();
  for (int still = 0; last < seconds && still < kGiveUpPolls && !quitRequested;) {
    std::this_thread::sleep_for(kPoll);
    const double now = output.mixedSeconds();
    still = now > last ? 0 : still + 1;
    last = now;
  }
}

}  // namespace

bool Application::ParseArgs(int argc, char** argv, AppOptions& options, int& exitCode) {
  CLI::App app{"Tervane, a car-stunt game"};
  app.add_flag("--headless", options.headless, "Run without a window");
  app.add_flag("--autoplay", options.autoplay, "Play the built-in autoplay session");
  app.add_option("--frames", options.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  app.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG file");
  app.add_option("--data-dir", options.dataDir, "Folder for the profile and journals");
  app.add_option("--seed", options.seed, "Random seed");
  app.add_option("--level", options.level, "Level the autoplay drives: track:N or ramp:N");
  app.add_flag("--on-foot", options.onFoot,
               "Walk a character on the level's start platform (scripted walks when headless)");
  app.add_option("--size", options.windowSize,
                 "Window and screenshot size, WIDTHxHEIGHT (1280x720)")
      ->check([](const std::string& v) {
        // "1280x720" scans as 1280, 'x', 720 and passes; "32x720" scans too but fails the lower
        // bound. CLI11 takes returned text as the error message, so the accepted case returns
        // none.
        int w = 0, h = 0;
        char x = 0;
        return std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) == 3 && (x == 'x' || x == 'X') &&
                       w >= 64 && h >= 64 && w <= 8192 && h <= 8192
                   ? std::string()
                   : std::string("expected WIDTHxHEIGHT, each 64 to 8192");
      });
  app.add_option("--vsync", options.vsync, "Wait for the display's refresh: 1 on, 0 off")
      ->check(CLI::Range(0, 1));
  app.add_option("--msaa", options.msaa, "Multisampling samples: 1 (off), 2, 4 or 8")
      ->check(CLI::IsMember({1, 2, 4, 8}));
  app.add_flag("--sound", options.sound, "Play sound through the default device, also headless");
  app.add_option("--sound-file", options.soundFile,
                 "Record the sound to this WAV file (paced in real time)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 throws for --help as well as for bad input. exit() prints the matching text and gives
    // the code, zero for help and non-zero for an error.
    exitCode = app.exit(e);
    return false;
  }
  return true;
}

const AppOptions& Application::options() { return currentOptions; }

void Application::Quit() { quitRequested = true; }
bool Application::isQuitting() { return quitRequested; }

// Components are notified only when the state changes, and the flag is set first so that
// isPaused() already gives the new state inside their handlers.
void Application::SetPaused(bool p) {
  if (paused == p) return;
  paused = p;
  Engine::SendApplicationPause(p);
}
bool Application::isPaused() { return paused; }

int Application::targetFrameRate() { return frameRate; }
// Zero or less switches the wall-clock sleep in Run off.
void Application::SetTargetFrameRate(int fps) { frameRate = fps; }

// Only tells that an X11 or Wayland display is named in the environment. Opening a window there
// can still fail, and Display::Open handles that.
bool Application::DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

namespace {

// Lays the command line over display.json. Fields left at -1 or empty keep the file's value: with
// msaa 2 in the file and only --vsync 0 given, the result is 2 samples without vsync.
DisplaySettings ChooseDisplay(const AppOptions& o) {
  DisplaySettings s = DisplaySettings::Load((Paths::DataDir() / "display.json").string());
  if (!o.windowSize.empty()) {
    char x = 0;
    std::sscanf(o.windowSize.c_str(), "%d%c%d", &s.width, &x, &s.height);
  }
  if (o.vsync >= 0) s.vsync = o.vsync == 1;
  if (o.msaa >= 1) s.msaa = o.msaa;
  return s;
}

}  // namespace

int Application::Run(const AppOptions& options, const std::function<void()>& startup) {
  currentOptions = options;
  // Cleared before the handlers go in, so a signal that arrives during start-up is kept and the
  // loop ends before its first frame.
  quitRequested = false;
  std::signal(SIGINT, HandleQuitSignal);
  std::signal(SIGTERM, HandleQuitSignal);

  // The folder must be set before TakeDataDir locks it and ChooseDisplay reads from it.
  if (!options.dataDir.empty()) Paths::SetDataDir(options.dataDir);
  TakeDataDir();
  const bool wantWindow = !options.headless && DisplayAvailable();
  EngineOptions engineOptions;
  // Without a window, runs step simulated time, so they are reproducible.
  engineOptions.headless = !wantWindow;
  // Settled before a window is tried. If the window then fails to open, the run keeps the wall
  // clock and is paced by the sleep at the end of the loop.
  engineOptions.simulatedClock = engineOptions.headless;
  engineOptions.seed = options.seed;
  Engine::Init(engineOptions);
  Random::InitState(static_cast<int>(options.seed));
  std::unique_ptr<Display> display =
      Display::Open(ChooseDisplay(options), wantWindow, !options.screenshot.empty());
  RenderSystem& render = RenderSystem::Get();
  const bool windowed = display->mode() == Display::Mode::Window;

  std::unique_ptr<OpenALOutput> soundOutput;
  if (!options.soundFile.empty()) {
    OpenALOutputOptions sound;
    sound.device = OpenALOutputOptions::Device::WaveFile;
    sound.waveFile = options.soundFile;
    soundOutput = OpenALOutput::Open(sound);
  } else if (options.sound || !engineOptions.headless) {
    soundOutput = OpenALOutput::Open({});
  }
  // The wave-file device records in real time, so the frames must keep pace with it.
  const bool paced = !engineOptions.simulatedClock || !options.soundFile.empty();

  if (startup) startup();

  int frame = 0;
  auto next = std::chrono::steady_clock::now();
  // Stays -1 when nothing is recorded or the output did not open, so a value of 0 or more also
  // guarantees that soundOutput is there to dereference.
  const double recordStart =
      soundOutput && !options.soundFile.empty() ? soundOutput->mixedSeconds() : -1;
  // A frame count of 0 skips the loop altogether; -1 leaves only the quit flag to end it.
  while (!quitRequested && (options.frames < 0 || frame < options.frames)) {
    display->PumpEvents();
    // Pumping may have closed the window, so the flag is read again before another frame is
    // stepped.
    if (quitRequested) break;
    // Offscreen, only the frame that is written out is drawn.
    const bool last = options.frames >= 0 && frame + 1 == options.frames;
    render.renderEveryFrame =
        display->rendersEveryFrame() || last || display->mode() == Display::Mode::Headless;
    Engine::Frame();
    display->Present();
    ++frame;
    // The frame's end on the mixer's clock is counted from recordStart rather than added up wait
    // by wait, so errors do not pile up. With vsync on in a window the swap already holds the
    // pace, and a sleep on top would fight it.
    if (recordStart >= 0) {
      WaitForMixer(*soundOutput, recordStart + frame * engineOptions.headlessFrameSeconds);
    } else if (paced && frameRate > 0 && !(windowed && QualitySettings::vSyncCount > 0)) {
      // The deadline moves on from the last deadline, not from now, so a late frame is made up by
      // shorter waits. At 60 fps each step is 1000000 / 60 = 16666 microseconds.
      next += std::chrono::microseconds(1000000 / frameRate);
      std::this_thread::sleep_until(next);
    }
  }
  if (!options.screenshot.empty()) {
    // A run ended early (a closed window, a signal) still shows its last drawn frame.
    if (render.framesRendered() == 0 && display->mode() == Display::Mode::Offscreen)
      render.RenderFrame();
    display->WriteScreenshot(options.screenshot);
  }
  if (windowed) Log::Info("Presented " + std::to_string(display->presentedFrames()) + " frames");
  // Components save in this notification, so it comes before the shutdown and while the data
  // folder is still locked. The display outlives the engine's shutdown, and the lock goes last.
  Engine::SendApplicationQuit();
  Engine::Shutdown();
  display.reset();
  soundOutput.reset();
  Prefs::SetReadOnly("");
  Paths::UnlockDataDir();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  return 0;
}

}  // namespace engine

#include "platform/app/application.h"

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/math/random.h"
#include "platform/store/paths.h"

namespace engine {
namespace {

AppOptions currentOptions;
std::atomic<bool> quitRequested{false};
bool paused = false;
int frameRate = 60;

extern "C" void HandleQuitSignal(int) { quitRequested = true; }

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
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    exitCode = app.exit(e);
    return false;
  }
  return true;
}

const AppOptions& Application::options() { return currentOptions; }

void Application::Quit() { quitRequested = true; }
bool Application::isQuitting() { return quitRequested; }

void Application::SetPaused(bool p) {
  if (paused == p) return;
  paused = p;
  Engine::SendApplicationPause(p);
}
bool Application::isPaused() { return paused; }

int Application::targetFrameRate() { return frameRate; }
void Application::SetTargetFrameRate(int fps) { frameRate = fps; }

bool Application::DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

int Application::Run(const AppOptions& options, const std::function<void()>& startup) {
  currentOptions = options;
  quitRequested = false;
  std::signal(SIGINT, HandleQuitSignal);
  std::signal(SIGTERM, HandleQuitSignal);

  if (!options.dataDir.empty()) Paths::SetDataDir(options.dataDir);
  EngineOptions engineOptions;
  engineOptions.headless = options.headless || !DisplayAvailable();
  // Headless runs step simulated time, so they are reproducible.
  engineOptions.simulatedClock = engineOptions.headless;
  engineOptions.seed = options.seed;
  Engine::Init(engineOptions);
  Random::InitState(static_cast<int>(options.seed));
  if (!engineOptions.headless && !options.headless)
    Log::Info("No window backend is built yet; running headless");

  if (startup) startup();

  int frame = 0;
  auto next = std::chrono::steady_clock::now();
  while (!quitRequested && (options.frames < 0 || frame < options.frames)) {
    Engine::Frame();
    ++frame;
    if (!engineOptions.simulatedClock && frameRate > 0) {
      next += std::chrono::microseconds(1000000 / frameRate);
      std::this_thread::sleep_until(next);
    }
  }
  Engine::SendApplicationQuit();
  Engine::Shutdown();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  return 0;
}

}  // namespace engine

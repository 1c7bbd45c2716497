/*
 * Checks the command line, runs the application with the game's content and scenes set up in its
 * callback, and stops the SDK once the run returns.
 */
#include <cstdio>

#include "content/levels/level_autoplay.h"
#include "content/register_content.h"
#include "content/sdk_services.h"
#include "platform/app/application.h"
#include "platform/core/scene.h"
#include "platform/sdk/sdk.h"

int main(int argc, char** argv) {
  engine::AppOptions options;
  int exitCode = 0;
  if (!engine::Application::ParseArgs(argc, argv, options, exitCode)) return exitCode;
  tervane::content::LevelKind kind;
  int index = 0;
  // Only validates here: a malformed level ends the program with status 2 before anything starts.
  if (!options.level.empty() && !tervane::content::ParseLevelArgument(options.level, kind, index)) {
    std::fprintf(stderr, "--level takes track:N or ramp:N (N from 0), not '%s'\n",
                 options.level.c_str());
    return 2;
  }
  int code = engine::Application::Run(options, [] {
    // Scene 0 can load only after its registration here.
    tervane::content::RegisterAllContent();
    tervane::content::StartSdkServices();
    engine::SceneManager::LoadScene(0);
  });
  engine::sdk::Sdk::Stop();
  return code;
}

#include "content/register_content.h"
#include "platform/app/application.h"
#include "platform/core/scene.h"

int main(int argc, char** argv) {
  engine::AppOptions options;
  int exitCode = 0;
  if (!engine::Application::ParseArgs(argc, argv, options, exitCode)) return exitCode;
  return engine::Application::Run(options, [] {
    tervane::content::RegisterAllContent();
    engine::SceneManager::LoadScene(0);
  });
}

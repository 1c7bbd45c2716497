#pragma once
// The engine drawing through the OpenGL backend into an offscreen context; a machine without
// one skips the test.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/app/gl_context.h"
#include "platform/core/core.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render.h"

namespace render_test {

class OffscreenGlFixture : public ::testing::Test {
 protected:
  // Starts the engine on a width x height frame without multisampling; the caller's SetUp
  // returns when IsSkipped().
  void StartGl(int width, int height) {
    std::string error;
    context_ = engine::CreateOffscreenGlContext(&error);
    if (!context_) GTEST_SKIP() << "no offscreen OpenGL here: " << error;
    engine::Engine::Init();
    engine::Log::StartCapture();
    engine::Log::SetEcho(false);
    engine::Screen::SetSize(width, height);
    engine::RenderSettings::Reset();
    engine::QualitySettings::Reset();
    engine::QualitySettings::antiAliasing = 0;
    engine::Shader::ResetGlobals();
    engine::RenderSystem::Get().SetBackend(std::make_unique<engine::gl::GlBackend>());
  }
  void TearDown() override {
    if (!context_) return;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "a GL error was left set";
    engine::Engine::Shutdown();
    engine::RenderSystem::Get().SetBackend(nullptr);
    context_.reset();
  }

 private:
  std::unique_ptr<engine::GlContext> context_;
};

}  // namespace render_test

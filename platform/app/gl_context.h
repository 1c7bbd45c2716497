#pragma once
// The one OpenGL context of the process, owned by the app: an SDL window's context when there is
// a display, else an EGL surfaceless context (offscreen; Mesa's software rasteriser serves it
// where there is no GPU, so screenshots and pixel tests run in CI). Both give OpenGL 3.3 core or
// newer; rendering code only needs the context to be current.
#include <memory>
#include <string>

namespace engine {

class GlContext {
 public:
  virtual ~GlContext() = default;
  virtual bool MakeCurrent() = 0;
  // Shows the back buffer (a window); nothing offscreen.
  virtual void Present() {}
  // Size of the default framebuffer (the window's drawable), 0 offscreen.
  virtual int drawableWidth() const { return 0; }
  virtual int drawableHeight() const { return 0; }
  virtual bool hasWindow() const { return false; }
  // "renderer, version" of the driver, for the log.
  std::string Describe() const;
};

// An offscreen context, or null with the reason in `error`.
std::unique_ptr<GlContext> CreateOffscreenGlContext(std::string* error = nullptr);

}  // namespace engine

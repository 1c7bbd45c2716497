/*
 * Opens the window or offscreen context, installs the GL backend on it and carries frames and
 * events between the two. Open settles the mode once, and the other methods branch on it: a window
 * pumps events and presents, an offscreen context only serves screenshots, and headless has
 * neither context nor backend. The render system owns the backend while Display keeps a plain
 * pointer to it, so the destructor takes the backend back before the context goes. Resizes reach
 * rendering through Screen, and closing or minimising reaches the run through Application.
 */
#include "platform/app/display.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/app/application.h"
#include "platform/app/gl_context.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"

namespace engine {

// Each field is optional and falls back to its default; sizes are clamped, so a width of 10
// becomes 64.
DisplaySettings DisplaySettings::Load(const std::string& path) {
  DisplaySettings s;
  std::ifstream in(path);
  if (!in) return s;
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    if (!j.is_object()) throw std::runtime_error("not an object");
    s.width = std::clamp(j.value("width", s.width), 64, 8192);
    s.height = std::clamp(j.value("height", s.height), 64, 8192);
    s.vsync = j.value("vsync", s.vsync);
    s.msaa = std::clamp(j.value("msaa", s.msaa), 1, 8);
  } catch (const std::exception& e) {
    Log::Error("Display settings " + path + " are unreadable (" + e.what() +
               "); using the defaults");
    // A wrongly typed value throws halfway through. With {"width": 1920, "vsync": "yes"} the width
    // is already stored when vsync fails, so everything is reset rather than left half read.
    s = DisplaySettings();
  }
  return s;
}

namespace {

// The SDL window and its context.
class WindowContext : public GlContext {
 public:
  // Also cleans up after an Open that stopped partway, hence the two checks. The context goes
  // before the window it was made for.
  ~WindowContext() override {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // Video stays initialised until the process ends: quitting it closes the display connection
    // and unloads the GL driver, which hides the driver's own allocations from the leak checker.
  }
  bool Open(const DisplaySettings& s, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      *error = SDL_GetError();
      return false;
    }
    // One extra hold on the GL library, never given back: it stays loaded for the process, as
    // unloading the driver would hide the driver's own allocations from the leak checker.
    static const bool held = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)held;
    // SDL uses these attributes when it creates the window and the context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No depth bits are asked for the window itself; the backend copies a finished frame into it.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    window_ = SDL_CreateWindow("Tervane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                               s.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      *error = SDL_GetError();
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      *error = SDL_GetError();
      return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval belongs to the current context, so this must follow SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);
    return true;
  }
  bool MakeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
  void Present() override { SDL_GL_SwapWindow(window_); }
  // Counted in pixels. On a high-density screen this is larger than the window size SDL reports in
  // points.
  int drawableWidth() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
  }
  int drawableHeight() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
  }
  bool hasWindow() const override { return true; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace

// After Open, both pointers are set in Window and Offscreen mode and both are null in Headless
// mode.
struct Display::Impl {
  std::unique_ptr<GlContext> context;
  gl::GlBackend* backend = nullptr;  // owned by the render system while installed
};

// Returns a Display in every case; failures only lower the mode. The context is left current,
// which the version check and the backend rely on.
std::unique_ptr<Display> Display::Open(const DisplaySettings& settings, bool wantWindow,
                                       bool wantPixels) {
  std::unique_ptr<Display> d(new Display);
  d->impl_ = std::make_unique<Impl>();
  // One sample means no multisampling, which the quality settings write as 0; 4 stays 4.
  QualitySettings::antiAliasing = settings.msaa > 1 ? settings.msaa : 0;
  QualitySettings::vSyncCount = settings.vsync ? 1 : 0;
  std::string error;
  if (wantWindow) {
    auto w = std::make_unique<WindowContext>();
    if (w->Open(settings, &error)) {
      d->impl_->context = std::move(w);
      d->mode_ = Mode::Window;
    } else {
      Log::Warning("No window (" + error + "); running without one");
    }
  }
  // Reached with no context when no window was wanted or its opening failed. Without wantPixels a
  // failed window goes straight to headless.
  if (!d->impl_->context && wantPixels) {
    d->impl_->context = CreateOffscreenGlContext(&error);
    if (d->impl_->context)
      d->mode_ = Mode::Offscreen;
    else
      Log::Error("No offscreen OpenGL context (" + error + "); nothing can be drawn");
  }
  if (!d->impl_->context) {
    d->mode_ = Mode::Headless;
    return d;
  }
  // epoxy gives ten times the major version plus the minor: 4.6 comes as 46, which passes, and 3.2
  // as 32, which does not and is logged as 46 would be split, by / 10 and % 10.
  int major = epoxy_gl_version();
  if (major < 33) {
    Log::Error("OpenGL 3.3 is needed, the driver gives " + std::to_string(major / 10) + "." +
               std::to_string(major % 10) + "; running without drawing");
    d->impl_->context.reset();
    d->mode_ = Mode::Headless;
    return d;
  }
  auto backend = std::make_unique<gl::GlBackend>();
  // The plain pointer is taken before the move, which empties the unique_ptr.
  d->impl_->backend = backend.get();
  RenderSystem::Get().SetBackend(std::move(backend));
  // A window's real drawable can differ from the requested size, so it is asked for; offscreen
  // there is no drawable and the settings decide.
  if (d->mode_ == Mode::Window)
    Screen::SetSize(d->impl_->context->drawableWidth(), d->impl_->context->drawableHeight());
  else
    Screen::SetSize(settings.width, settings.height);
  Log::Info(std::string(d->mode_ == Mode::Window ? "Window " : "Offscreen ") +
            std::to_string(Screen::width()) + " x " + std::to_string(Screen::height()) + " on " +
            d->impl_->context->Describe());
  return d;
}

Display::~Display() {
  if (impl_ && impl_->backend) {
    // The backend's GL objects go while the context is still current.
    impl_->context->MakeCurrent();
    // SetBackend hands the old backend back, and it is destroyed here, in the destructor's body.
    // The context is a member of impl_ and goes only after the body ends.
    auto old = RenderSystem::Get().SetBackend(nullptr);
    old.reset();
  }
}

void Display::PumpEvents() {
  if (mode_ != Mode::Window) return;
  SDL_Event e;
  // Empties the whole queue in each call, so all input that has arrived is in before the next
  // frame steps.
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        Application::Quit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Screen::SetSize(impl_->context->drawableWidth(), impl_->context->drawableHeight());
        else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          Application::SetPaused(true);
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
          Application::SetPaused(false);
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
          Application::Quit();
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          Input::PushReleaseAll();  // keys let go in another window must not stay held
        break;
      default:
        TranslateInputEvent(e);
        break;
    }
  }
}

// The drawable size is read anew each time, so a resize takes effect on the next present.
void Display::Present() {
  if (mode_ != Mode::Window) return;
  impl_->backend->PresentToDefaultFramebuffer(impl_->context->drawableWidth(),
                                              impl_->context->drawableHeight());
  impl_->context->Present();
  ++presented_;
}

bool Display::WriteScreenshot(const std::string& path) {
  if (mode_ == Mode::Headless) {
    Log::Error("No screenshot: nothing can be drawn here");
    return false;
  }
  std::vector<Color32> pixels;
  int w = 0, h = 0;
  if (mode_ == Mode::Window) {
    // The window's own pixels: show the last frame once more and read the back buffer.
    w = impl_->context->drawableWidth();
    // After a swap the back buffer's contents are undefined, so the frame is copied in again
    // before it is read.
    h = impl_->context->drawableHeight();
    impl_->backend->PresentToDefaultFramebuffer(w, h);
    impl_->backend->ReadDefaultFramebuffer({0, 0, w, h}, pixels);
  } else {
    // The size comes from the backend's frame, since offscreen the context's drawable size is 0.
    w = impl_->backend->frameWidth();
    h = impl_->backend->frameHeight();
    impl_->backend->ReadPixels(nullptr, {0, 0, w, h}, pixels);
  }
  // Blending can leave any alpha in the frame; full alpha keeps the PNG from looking see-through.
  for (Color32& p : pixels) p.a = 255;
  if (!WriteFileBytes(path, EncodePNG(w, h, pixels))) return false;
  Log::Info("Screenshot " + std::to_string(w) + " x " + std::to_string(h) + " written to " + path);
  return true;
}

}  // namespace engine

// The offscreen context: EGL on Mesa's surfaceless platform, no window system needed.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>

#include "platform/app/gl_context.h"

namespace engine {
namespace {

class EglContext : public GlContext {
 public:
  // Unbinds first, because EGL puts off destroying a context for as long as it is current. This
  // also covers an Init that failed before the context was made.
  ~EglContext() override {
    if (display_ != EGL_NO_DISPLAY) {
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
      // The display stays initialised: it is one per process, and terminating it unloads the
      // driver, which leaves the leak checker unable to name the driver's own allocations.
    }
  }
  bool MakeCurrent() override {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
  }

  // Each step needs the one before it: display, initialise, API, config, context, make current. On
  // failure the members keep what was reached and the destructor releases it.
  bool Init(std::string* error) {
    // Reads the EGL error code straight after the failed call and returns false, so each step can
    // write return fail(...).
    auto fail = [&](const char* what) {
      if (error) *error = std::string(what) + " (EGL error 0x" + Hex(eglGetError()) + ")";
      return false;
    };
    // An extension function, so it is looked up at run time.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail("EGL has no eglGetPlatformDisplayEXT");
    display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY) return fail("no surfaceless EGL display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display_, &major, &minor)) {
      return fail("eglInitialize failed");
    }
    // EGL creates OpenGL ES contexts unless told otherwise, so this has to come before
    // eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL cannot bind OpenGL");
    // We draw into our own framebuffers only, so no config is needed where the driver allows.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    const char* extensions = eglQueryString(display_, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_KHR_no_config_context")) {
      // The surface type defaults to window support; 0 lifts that demand, which a display without
      // surfaces may not meet.
      const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0,
                                      EGL_NONE};
      EGLint count = 0;
      if (!eglChooseConfig(display_, configAttribs, &config, 1, &count) || count < 1)
        return fail("no EGL config for OpenGL");
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttribs);
    if (context_ == EGL_NO_CONTEXT) return fail("cannot create an OpenGL 3.3 core context");
    // Binds with no draw or read surface, so there is no default framebuffer to draw into.
    if (!MakeCurrent()) return fail("cannot make the context current");
    return true;
  }

 private:
  static std::string Hex(EGLint v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(v));
    return buf;
  }
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace

// The context must be current: without one glGetString returns null and the text falls back to
// "?".
std::string GlContext::Describe() const {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?");
}

// On failure the half-built context is destroyed on return, and only the reason is left.
std::unique_ptr<GlContext> CreateOffscreenGlContext(std::string* error) {
  auto c = std::make_unique<EglContext>();
  if (!c->Init(error)) return nullptr;
  return c;
}

}  // namespace engine

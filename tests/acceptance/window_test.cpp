// The real window under a virtual X server: frames are presented, the window's own pixels show
// the scene, and closing the window (as a window manager does) ends the run through the quit
// notification with the profile saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/render/texture.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Waits up to `seconds` of wall time for a condition (a bound on a hung run, not a speed check).
template <class F>
bool WaitFor(F done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// An Xvfb of its own on a free display, gone with the test.
class VirtualDisplay {
 public:
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      freopen("/dev/null", "w", stderr);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x400x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server may write the number and its newline separately: read up to the newline, and
    // keep the pipe open while the server runs, since a write into a closed pipe kills it.
    readFd_ = fds[0];
    std::string number;
    char c = 0;
    while (read(readFd_, &c, 1) == 1 && c != '\n') number += c;
    if (number.empty()) return false;
    // Appended: g++ 12 warns falsely about "literal" + std::string at -O3.
    name_ = ":";
    name_.append(number);
    return true;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (readFd_ >= 0) close(readFd_);
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  int readFd_ = -1;
  std::string name_;
};

// The title as stored, whatever its encoding (ASCII titles read the same in all of them).
bool HasTitle(Display* d, Window w, const char* title) {
  XTextProperty prop{};
  bool match = false;
  if (XGetWMName(d, w, &prop) && prop.value) {
    match = std::string(reinterpret_cast<const char*>(prop.value), prop.nitems) == title;
    XFree(prop.value);
  }
  return match;
}

Window FindWindow(Display* d, Window w, const char* title) {
  if (HasTitle(d, w, title)) return w;
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = FindWindow(d, children[i], title);
  if (children) XFree(children);
  return found;
}

// What a window manager sends when the player clicks the close button.
bool AskToClose(const std::string& display, const char* title) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  Window w = FindWindow(d, DefaultRootWindow(d), title);
  if (w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
  }
  XCloseDisplay(d);
  return w != 0;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(WindowRun, PresentsTheSceneAndClosingTheWindowQuitsWithTheProfileSaved) {
  if (system("command -v Xvfb >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
  VirtualDisplay x;
  ASSERT_TRUE(x.Start()) << "Xvfb did not start";

  const std::string dir = testing::TempDir() + "tervane_window_" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  const std::string shot = dir + "/window.png";
  const std::string log =
      testing::TempDir() + "tervane_window_" + std::to_string(getpid()) + ".log";
  std::filesystem::create_directories(dir);
  pid_t pid = fork();
  if (pid == 0) {
    freopen(log.c_str(), "w", stderr);
    setenv("DISPLAY", x.name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    std::string bin = std::string(TERVANE_TEST_BIN_DIR) + "/tervane";
    execl(bin.c_str(), bin.c_str(), "--size", "320x180", "--vsync", "0", "--msaa", "1",
          "--data-dir", dir.c_str(), "--screenshot", shot.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The autoplay reports every 120 frames: wait for a few hundred frames in the window.
  bool running = WaitFor([&] { return Count(ReadFile(log), "t=") >= 3; }, 70);
  bool asked = running && WaitFor([&] { return AskToClose(x.name(), "Tervane"); }, 30);
  if (!asked) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string out = ReadFile(log);
  ASSERT_TRUE(running) << out;
  ASSERT_TRUE(asked) << "no window titled Tervane\n" << out;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(out.find("Window 320 x 180"), std::string::npos) << out;
  int presented = 0;
  size_t at = out.find("Presented ");
  if (at != std::string::npos) presented = std::atoi(out.c_str() + at + 10);
  EXPECT_GE(presented, 300) << out;
  EXPECT_NE(out.find("Tervane quitting"), std::string::npos) << "the quit notification went out\n"
                                                             << out;

  // The window's own pixels: sky above, the red car body in the lower middle.
  std::ifstream in(shot, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  auto image = engine::Texture2D::Create(1, 1);
  ASSERT_TRUE(image->LoadImage(bytes)) << out;
  ASSERT_EQ(image->width(), 320);
  ASSERT_EQ(image->height(), 180);
  engine::Color32 sky = image->GetPixel32(160, 170);
  EXPECT_GT(sky.b, sky.r + 40) << "blue sky at the top";
  int red = 0;
  for (int y = 20; y < 110; ++y)
    for (int xx = 100; xx < 220; ++xx) {
      engine::Color32 p = image->GetPixel32(xx, y);
      if (p.r > 120 && p.g < 70 && p.b < 70) ++red;
    }
  EXPECT_GT(red, 50) << "the car is in view";
}

}  // namespace

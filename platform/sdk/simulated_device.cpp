/*
 * Answers the game's device, toast, haptics, in-app review and attribution calls without a real
 * service behind them, and journals nearly all of them through Record. Device, toast and haptics
 * calls finish at once. Review flows and the attribution id instead open a pending op and complete
 * later, either when a Resolve method is called directly or when ApplyPolicy finds that the
 * configured time has passed and calls that same method. Both ways share one path, which removes
 * the op, stores the outcome and journals it.
 */
#include "platform/sdk/simulated_device.h"

#include <SDL2/SDL.h>

#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/store/paths.h"

namespace engine::sdk {
namespace {

constexpr const char* kDeviceIdFile = "device_id";

std::string NewDeviceId() {
  std::random_device rd;
  std::ostringstream out;
  out << std::hex;
  // Bit 32 is set so that each value prints as exactly nine hex digits; without it 0x2A would
  // print as just 2a and the id could come out too short to slice. Four values give 36 digits, of
  // which the loop below keeps the first 32.
  for (int i = 0; i < 4; ++i) out << (static_cast<uint64_t>(rd()) | 0x100000000ull);
  std::string id = out.str();
  // 32 hex digits, grouped like a UUID so it reads as one.
  std::string hex;
  for (char c : id)
    if (hex.size() < 32) hex += c;
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20, 12);
}

}  // namespace

int ReadSystemMemoryMB() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long long kb = 0;
  std::string unit;
  // Reads triples of name, number and unit. MemTotal stands at the top of the file, so the loop
  // normally ends on its first pass. The division drops the remainder: 16303428 kB gives 15921 MB.
  while (in >> key >> kb >> unit)
    if (key == "MemTotal:") return static_cast<int>(kb / 1024);
  return 0;
}

std::string_view ReachabilityName(Reachability r) {
  switch (r) {
    case Reachability::NotReachable:
      return "None";
    case Reachability::Carrier:
      return "Carrier";
    case Reachability::LocalAreaNetwork:
      return "LocalAreaNetwork";
  }
  return "None";
}

// ---- device ------------------------------------------------------------------------------

int SimulatedDevice::SystemMemoryMB() const {
  int mb = memoryMB_ > 0 ? memoryMB_ : ReadSystemMemoryMB();
  Record("SystemMemoryMB", {{"result", mb}});
  return mb;
}

std::string SimulatedDevice::ApplicationIdentifier() const {
  return settings().applicationIdentifier;
}

std::string SimulatedDevice::ApplicationVersion() const { return settings().applicationVersion; }

Reachability SimulatedDevice::InternetReachability() const {
  // A value given to SetReachability wins over the policy from then on. A policy name other than
  // the two below counts as not reachable.
  if (reachability_) return *reachability_;
  const std::string& name = policy().reachability;
  if (name == "Carrier") return Reachability::Carrier;
  if (name == "LocalAreaNetwork") return Reachability::LocalAreaNetwork;
  return Reachability::NotReachable;
}

void SimulatedDevice::SetReachability(Reachability r) {
  reachability_ = r;
  Record("SetReachability", {{"value", ReachabilityName(r)}});
}

std::string SimulatedDevice::UniqueDeviceId() {
  // Only the first call touches the file and the journal; later ones return the cached id.
  if (!deviceId_.empty()) return deviceId_;
  auto file = Paths::DataDir() / kDeviceIdFile;
  std::ifstream in(file);
  std::string stored;
  // A missing or empty file, or a first word under eight characters, leads to a new id that
  // replaces the file's content.
  if (in >> stored && stored.size() >= 8) {
    deviceId_ = stored;
  } else {
    deviceId_ = NewDeviceId();
    std::ofstream out(file, std::ios::trunc);
    out << deviceId_ << '\n';
    if (!out) Log::Warning("device: cannot keep the device id in " + file.string());
  }
  Record("UniqueDeviceId", {{"result", Journal::Mask(deviceId_)}});
  return deviceId_;
}

int SimulatedDevice::ScreenWidth() const {
  return screenWidth_ > 0 ? screenWidth_ : Screen::width();
}

void SimulatedDevice::SetSleepTimeout(int seconds) {
  sleepTimeout_ = seconds;
  Record("SetSleepTimeout", {{"seconds", seconds}});
}

void SimulatedDevice::OpenURL(const std::string& url) {
  urls_.push_back(url);
  Record("OpenURL", {{"url", url}, {"launched", false}});
}

// ---- toast -------------------------------------------------------------------------------

void SimulatedToast::Show(const std::string& text) {
  shown_.push_back(text);
  shownAt_ = Time::clock().RealSeconds();
  Record("Show", {{"text", text}, {"seconds", kShortSeconds}});
}

std::string SimulatedToast::Current() const {
  // The end is exclusive: a toast shown at 10.0 is still returned at 11.9 and gone at 12.0. A
  // newer toast replaces the older one at once, since only the last text is looked at.
  if (shown_.empty() || Time::clock().RealSeconds() - shownAt_ >= kShortSeconds) return {};
  return shown_.back();
}

// ---- haptics -----------------------------------------------------------------------------

void SimulatedHaptics::Initialize() { Record("Initialize"); }

void SimulatedHaptics::Vibrate() {
  constexpr int kDefaultMs = 400;
  Record("Vibrate", {{"milliseconds", kDefaultMs}});
  Rumble(kDefaultMs);
}

void SimulatedHaptics::VibratePeek() {
  constexpr int kPeekMs = 40;
  Record("VibratePeek", {{"milliseconds", kPeekMs}});
  Rumble(kPeekMs);
}

void SimulatedHaptics::VibratePattern(const std::vector<int64_t>& milliseconds, int repeat) {
  Record("VibratePattern", {{"pattern", milliseconds}, {"repeat", repeat}});
  // The size is cast to int so that a negative repeat compares as negative; against an unsigned
  // size, -1 would turn into a huge number and warn every time.
  if (repeat >= static_cast<int>(milliseconds.size()))
    Log::Warning("haptics: pattern repeat index beyond the pattern");
  // Controllers rumble one stretch at a time; the whole pattern's vibrating time stands for it.
  int64_t on = 0;
  // Even entries are pauses and odd ones vibration, so {0, 100, 50, 200} adds up to 300 ms. An
  // empty pattern or a single pause adds nothing and no rumble starts.
  for (size_t i = 1; i < milliseconds.size(); i += 2) on += milliseconds[i];
  if (on > 0) Rumble(static_cast<int>(std::min<int64_t>(on, 5000)));
}

void SimulatedHaptics::Cancel() {
  Record("Cancel");
  Rumble(0);
}

void SimulatedHaptics::Rumble(int milliseconds) {
  // Only where the window runs SDL; headless runs and tests never start its controllers.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // Controller support is started on the first rumble that needs it; if it won't start, the call
  // ends quietly.
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // Looks for a handle that is already open before opening one, because SDL counts every open
    // and nothing here closes them. The handle stays open for the next rumble to find.
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    if (!pad) pad = SDL_GameControllerOpen(i);
    if (pad) SDL_GameControllerRumble(pad, 0xA000, 0xA000, static_cast<Uint32>(milliseconds));
    return;
  }
}

// ---- review ------------------------------------------------------------------------------

std::shared_ptr<SdkTask<ReviewInfo>> SimulatedReview::RequestReviewFlow() {
  Record("RequestReviewFlow");
  auto task = std::make_shared<SdkTask<ReviewInfo>>();
  requests_.push_back({Wait("request"), task});
  return task;
}

std::shared_ptr<SdkTask<bool>> SimulatedReview::LaunchReviewFlow(const ReviewInfo& info) {
  Record("LaunchReviewFlow", {{"info", info.id}});
  auto task = std::make_shared<SdkTask<bool>>();
  launches_.push_back({Wait("launch"), task});
  return task;
}

// Completes the oldest entry of a review list, for both requests and launches. With an error text
// the task gets the error and fill isn't run; otherwise fill stores the result. Either way done is
// set last, after the outcome is in place.
template <class List>
static bool Answer(List& list, const std::string& error, const char* what,
                   const std::function<void(typename List::value_type&)>& fill) {
  if (list.empty()) {
    Log::Warning(std::string("review: no ") + what + " is waiting");
    return false;
  }
  // Copied before the erase destroys the element; the copy also shares ownership of the task.
  auto entry = list.front();
  list.erase(list.begin());
  PendingOps::Remove(entry.op);
  if (!error.empty())
    entry.task->error = ReviewError{1, error};
  else
    fill(entry);
  entry.task->done = true;
  return true;
}

bool SimulatedReview::ResolveRequest(const std::string& error) {
  // The number is used up only by a success: after a failed request the next good one still gets
  // the same id.
  int id = nextInfo_;
  bool ok = Answer(requests_, error, "request", [&](Request& r) {
    r.task->result = ReviewInfo{id};
    ++nextInfo_;
  });
  if (ok) Record("OnRequestDone", {{"error", error}});
  return ok;
}

bool SimulatedReview::ResolveLaunch(const std::string& error) {
  bool ok = Answer(launches_, error, "launch", [](Launch& l) { l.task->result = true; });
  if (ok) Record("OnLaunchDone", {{"error", error}});
  return ok;
}

bool SimulatedReview::ApplyPolicy(const PendingOp& op, double waited) {
  if (waited < policy().reviewSeconds) return false;
  // The op only tells which list to answer; the entry completed is the oldest in that list, not
  // one looked up by op.id.
  if (op.kind == "request")
    return ResolveRequest(policy().reviewRequestSucceeds ? "" : "review unavailable");
  return ResolveLaunch(policy().reviewLaunchSucceeds ? "" : "review could not start");
}

// ---- attribution -------------------------------------------------------------------------

void SimulatedAttribution::TrackEvent(const std::string& token) {
  Record("TrackEvent", {{"token", Journal::Mask(token)}});
}

void SimulatedAttribution::TrackAdRevenue(const AdRevenueRecord& r) {
  Record("TrackAdRevenue", {{"source", r.source},
                            {"revenue", r.revenue},
                            {"currency", r.currency},
                            {"network", r.network},
                            {"unit", Journal::Mask(r.unit)},
                            {"placement", r.placement}});
}

std::string SimulatedAttribution::DeviceId() const {
  // The first ask without an id starts the wait, and idOp_ keeps further asks from opening a
  // second one. The cast is there because this query is const while the pending list is handed a
  // non-const simulator.
  if (deviceId_.empty() && !idOp_)
    idOp_ = PendingOps::Add(const_cast<SimulatedAttribution*>(this), service(), "device_id");
  Record("DeviceId", {{"result", deviceId_.empty() ? "" : Journal::Mask(deviceId_)}});
  return deviceId_;
}

bool SimulatedAttribution::ResolveDeviceId(const std::string& id) {
  if (!idOp_) {
    Log::Warning("attribution: nobody asked for the device id yet");
    return false;
  }
  PendingOps::Remove(idOp_);
  idOp_ = 0;
  deviceId_ = id;
  Record("OnDeviceId", {{"id", Journal::Mask(id)}});
  return true;
}

bool SimulatedAttribution::ApplyPolicy(const PendingOp& op, double waited) {
  if (op.id != idOp_ || waited < policy().deviceIdSeconds) return false;
  // Seeded from the policy, so the same seed yields the same id on every run.
  std::mt19937 gen(policy().seed);
  char id[33];
  // The remainder picks one digit: a draw of 43 leaves 11, which is b.
  for (int i = 0; i < 32; ++i) id[i] = "0123456789abcdef"[gen() % 16];
  id[32] = '\0';
  return ResolveDeviceId(id);
}

}  // namespace engine::sdk

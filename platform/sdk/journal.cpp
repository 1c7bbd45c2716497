/*
 * Collects entries from all threads into one process-wide list and mirrors them to per-service
 * files while a directory is set. Write stamps an entry with the last clock reading taken on the
 * main thread, then numbers, files and stores it under one lock, so list, files and sequence
 * numbers agree in order. The mutex is not recursive: OnMainThread and ThreadName lock it
 * themselves and must be called without it held.
 */
#include "platform/sdk/journal.h"

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/store/json_text.h"

namespace engine::sdk {
namespace {

struct State {
  std::mutex mutex;
  std::vector<JournalEntry> entries;
  int64_t nextSeq = 1;
  std::filesystem::path dir;
  std::map<std::string, std::ofstream, std::less<>> files;
  std::thread::id mainThread;
  bool mainMarked = false;
  // Atomic because the main thread stores the stamp and other threads read it without holding the
  // mutex.
  std::atomic<double> lastTime{0};
  std::atomic<int64_t> lastFrame{0};
};

State& S() {
  static State s;
  return s;
}

thread_local std::string threadName;

void StampFromClock(State& s) {
  s.lastTime = Time::clock().RealSeconds();
  s.lastFrame = Time::frameCount();
}

void AppendToFile(State& s, const JournalEntry& e) {
  if (s.dir.empty()) return;
  auto it = s.files.find(e.service);
  if (it == s.files.end()) {
    std::error_code ec;
    std::filesystem::create_directories(s.dir, ec);
    std::ofstream out(s.dir / (e.service + ".jsonl"), std::ios::trunc);
    if (!out)
      Log::Warning("SDK journal: cannot write " + (s.dir / (e.service + ".jsonl")).string());
    // A stream that failed to open is stored too, so the warning comes once per service until
    // SetDirectory empties the map.
    it = s.files.emplace(e.service, std::move(out)).first;
  }
  if (!it->second) return;
  // Flushed per line so that a run that crashes still leaves its journal.
  it->second << DumpJson(ToJson(e)) << '\n';
  it->second.flush();
}

}  // namespace

nlohmann::ordered_json ToJson(const JournalEntry& e) {
  nlohmann::ordered_json j;
  j["seq"] = e.seq;
  j["time"] = e.time;
  j["frame"] = e.frame;
  j["thread"] = e.thread;
  j["service"] = e.service;
  j["call"] = e.call;
  j["args"] = e.args;
  return j;
}

void Journal::Write(std::string_view service, std::string_view call, nlohmann::ordered_json args) {
  State& s = S();
  bool main = OnMainThread();
  if (main) StampFromClock(s);
  JournalEntry e;
  e.service = service;
  e.call = call;
  // Null args are stored as an empty object, which lets Last use null args to mean that nothing
  // matched.
  e.args = args.is_null() ? nlohmann::ordered_json::object() : std::move(args);
  e.thread = ThreadName();
  e.time = s.lastTime;
  e.frame = s.lastFrame;
  std::lock_guard lock(s.mutex);
  e.seq = s.nextSeq++;
  AppendToFile(s, e);
  s.entries.push_back(std::move(e));
}

std::vector<JournalEntry> Journal::Entries() {
  std::lock_guard lock(S().mutex);
  return S().entries;
}

std::vector<JournalEntry> Journal::Entries(std::string_view service) {
  std::lock_guard lock(S().mutex);
  std::vector<JournalEntry> out;
  for (const auto& e : S().entries)
    if (e.service == service) out.push_back(e);
  return out;
}

std::vector<std::string> Journal::Calls(std::string_view service) {
  std::vector<std::string> out;
  for (auto& e : Entries(service)) out.push_back(e.call);
  return out;
}

JournalEntry Journal::Last(std::string_view service, std::string_view call) {
  std::lock_guard lock(S().mutex);
  const auto& entries = S().entries;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->service == service && it->call == call) return *it;
  JournalEntry none;
  none.args = nullptr;
  return none;
}

void Journal::Clear() {
  std::lock_guard lock(S().mutex);
  // Numbering and open files carry on: after entries 1 to 3 and a Clear, the next entry is 4.
  S().entries.clear();
}

void Journal::SetDirectory(const std::filesystem::path& dir) {
  std::lock_guard lock(S().mutex);
  // Closes the open files. The next entry of a service opens its file with trunc, so setting the
  // same directory again discards what that file held.
  S().files.clear();
  S().dir = dir;
}

std::string Journal::Mask(std::string_view secret) {
  constexpr size_t kShown = 4;
  // Counts bytes and keeps the length: "abcdef" has 6, so 6 - 4 = 2 are starred and it becomes
  // "**cdef".
  if (secret.size() <= kShown) return std::string(secret.size(), '*');
  return std::string(secret.size() - kShown, '*') +
         std::string(secret.substr(secret.size() - kShown));
}

void Journal::MarkMainThread() {
  std::lock_guard lock(S().mutex);
  S().mainThread = std::this_thread::get_id();
  S().mainMarked = true;
}

bool Journal::OnMainThread() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // The first call claims the role, whether it comes through Write, ThreadName or Tick, so mark
  // the main thread before others journal.
  if (!s.mainMarked) {
    s.mainThread = std::this_thread::get_id();
    s.mainMarked = true;
  }
  return s.mainThread == std::this_thread::get_id();
}

void Journal::NameThisThread(std::string_view name) { threadName = name; }

std::string Journal::ThreadName() {
  if (OnMainThread()) return "main";
  return threadName.empty() ? "other" : threadName;
}

void Journal::Tick() {
  if (OnMainThread()) StampFromClock(S());
}

}  // namespace engine::sdk

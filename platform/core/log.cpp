/*
 * Funnels every log call through Write, which echoes the line to stderr, keeps it if capture is
 * on, and passes it to the registered sinks. All settings, captured lines and sinks live in one
 * shared state with a mutex. The searches look only at captured lines, so they find nothing
 * written before capture began.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  bool echo = true;
  bool capture = false;
  std::vector<LogLine> captured;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextToken = 1;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
    case LogLevel::Exception:
      return "exception: ";
  }
  return "";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Exception(std::string_view text) { Write(LogLevel::Exception, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  LogLine line{level, std::string(text)};
  std::vector<Sink> sinks;
  {
    // Other threads (the ad network, HTTP workers) may log too.
    std::lock_guard lock(s.mutex);
    if (s.echo) std::fprintf(stderr, "%s%s\n", Prefix(level), line.text.c_str());
    if (s.capture) s.captured.push_back(line);
    // The sinks are copied under the lock and called after it is released. The mutex is not
    // recursive, so a sink that logs or removes itself would otherwise lock it twice. A sink
    // removed by another thread in between may still receive this line.
    for (auto& [token, sink] : s.sinks) sinks.push_back(sink);
  }
  for (auto& sink : sinks) sink(line);
}

// Lines captured earlier are kept; ClearCaptured empties them without turning capture off.
void Log::StartCapture() {
  std::lock_guard lock(State().mutex);
  State().capture = true;
}

const std::vector<LogLine>& Log::Captured() { return State().captured; }

void Log::ClearCaptured() {
  std::lock_guard lock(State().mutex);
  State().captured.clear();
}

bool Log::Contains(std::string_view fragment) { return Count(fragment) > 0; }

bool Log::Contains(LogLevel level, std::string_view fragment) {
  std::lock_guard lock(State().mutex);
  for (const auto& line : State().captured)
    if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
  return false;
}

// Counts matching lines, not occurrences: a line holding the fragment twice adds 1.
int Log::Count(std::string_view fragment) {
  std::lock_guard lock(State().mutex);
  int n = 0;
  for (const auto& line : State().captured)
    if (line.text.find(fragment) != std::string::npos) ++n;
  return n;
}

void Log::SetEcho(bool echoToStderr) {
  std::lock_guard lock(State().mutex);
  State().echo = echoToStderr;
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  // Tokens count up and are not handed out again after a removal, so an old token cannot remove a
  // newer sink.
  int token = State().nextToken++;
  State().sinks.emplace_back(token, std::move(sink));
  return token;
}

void Log::RemoveSink(int token) {
  std::lock_guard lock(State().mutex);
  auto& sinks = State().sinks;
  for (auto it = sinks.begin(); it != sinks.end(); ++it)
    if (it->first == token) {
      sinks.erase(it);
      return;
    }
}

}  // namespace engine

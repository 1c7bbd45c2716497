#pragma once
// The engine log: every line goes to stderr (unless muted) and to the sinks, which tests read.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Exception(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Keeps every line written from now on (tests read them back).
  static void StartCapture();
  static const std::vector<LogLine>& Captured();
  static void ClearCaptured();
  static bool Contains(std::string_view fragment);
  static bool Contains(LogLevel level, std::string_view fragment);
  static int Count(std::string_view fragment);

  static void SetEcho(bool echoToStderr);
  using Sink = std::function<void(const LogLine&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int token);
};

}  // namespace engine

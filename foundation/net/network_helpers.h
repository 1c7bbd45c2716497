#pragma once
// HTTPS requests for the time and geolocation helpers: libcurl with certificate validation on,
// run on a worker thread whose result the main thread picks up when `done` is set.
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tervane::Orvale {

struct NetworkSettings {
  // Both must be https URLs; empty means not configured.
  std::string timeUrl;
  std::string ipLocationUrl;
  // PEM file of trusted CAs; empty uses the system's store.
  std::string caBundlePath;
  long timeoutSeconds = 10;
};

struct HttpsResponse {
  // False when no HTTP response arrived (transport or certificate failure); see error.
  bool completed = false;
  long status = 0;
  // Names in lower case.
  std::map<std::string, std::string> headers;
  std::string body;
  std::string error;
};

struct HttpsJob {
  std::atomic<bool> done{false};
  HttpsResponse response;  // read only once done is set
};

// Blocking; any thread.
HttpsResponse HttpsGet(const std::string& url, const NetworkSettings& settings);
// Runs HttpsGet on a detached worker thread.
std::shared_ptr<HttpsJob> StartHttpsGet(std::string url, NetworkSettings settings);

// "ddd, dd MMM yyyy HH:mm:ss 'GMT'" as UTC; none for any other text or a wrong day name.
std::optional<std::chrono::system_clock::time_point> ParseHttpDate(std::string_view text);

}  // namespace tervane::Orvale

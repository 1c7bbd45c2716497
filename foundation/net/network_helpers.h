#pragma once
// HTTPS requests for the time and geolocation helpers: libcurl with certificate validation on,
// run on a worker thread whose result the main thread picks up when `done` is set.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/net/ip_and_location_data.h"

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

// A reply larger than this fails the request: the helpers want a date header or a few hundred
// bytes of JSON, and a server that sends more is broken or hostile.
inline constexpr size_t kMaxReplyBodyBytes = 4 * 1024 * 1024;
inline constexpr size_t kMaxReplyHeaderBytes = 64 * 1024;

// Collects one exchange's reply as the transfer hands it over, within the caps above.
class HttpsReplyReader {
 public:
  explicit HttpsReplyReader(HttpsResponse& response, size_t maxBodyBytes = kMaxReplyBodyBytes,
                            size_t maxHeaderBytes = kMaxReplyHeaderBytes)
      : response_(response), maxBody_(maxBodyBytes), maxHeader_(maxHeaderBytes) {}

  // One header line with its line end, status lines included; every response of the exchange
  // (redirects, "100 Continue") starts afresh, so the last one's headers are kept. False once
  // the headers pass their cap.
  bool OnHeaderLine(std::string_view line);
  // False once the body passes its cap; nothing more is kept then.
  bool OnBody(std::string_view data);
  // Why the reply was refused, or empty.
  const std::string& refusal() const { return refusal_; }

 private:
  HttpsResponse& response_;
  size_t maxBody_;
  size_t maxHeader_;
  size_t headerBytes_ = 0;
  std::string refusal_;
};

// The geolocation reply's record when it is one with status "success"; none otherwise.
std::optional<IpAndLocationData> ParseLocationReply(std::string_view body);

struct HttpsJob {
  std::atomic<bool> done{false};
  HttpsResponse response;  // read only once done is set
};

// Blocking; any thread.
HttpsResponse HttpsGet(const std::string& url, const NetworkSettings& settings);
// Runs HttpsGet on a detached worker thread.
std::shared_ptr<HttpsJob> StartHttpsGet(std::string url, NetworkSettings settings);

// "ddd, dd MMM yyyy HH:mm:ss 'GMT'" as UTC; none for any other text, a wrong day name or a year
// the clock cannot hold.
std::optional<std::chrono::system_clock::time_point> ParseHttpDate(std::string_view text);

}  // namespace tervane::Orvale

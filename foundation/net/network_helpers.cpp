/*
 * Fetches the time and a geolocation record over HTTPS while the calling routines stay suspended.
 * GetTimeFromInternet and GetIpAndLocation start a job through StartHttpsGet, whose worker thread
 * runs HttpsGet; there libcurl hands headers and body to one HttpsReplyReader, which fills the
 * response until a cap is passed. The worker and the routine share the job, and the routine may
 * read the response only after seeing done set. It then passes the reply through ParseHttpDate or
 * ParseLocationReply and stores the result in Utils; failures are logged.
 */
#include "foundation/net/network_helpers.h"

#include <curl/curl.h>

#include <array>
#include <cctype>
#include <mutex>
#include <thread>

#include "foundation/util/orvale_utils.h"
#include "platform/core/log.h"
#include "platform/store/format.h"
#include "platform/store/json_record.h"

namespace tervane::Orvale {

namespace {

constexpr const char* kNoEndpointText = "No endpoint configured for ";
constexpr const char* kTimeFailedText = "GetTimeFromInternet failed: ";
constexpr const char* kLocationFailedText = "GetLocation request failed: ";

// Global set-up is not thread-safe in every libcurl build, and HttpsGet may run on several workers
// at once, so the flag lets one call do it while the others wait.
void EnsureCurlGlobal() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  // Any count other than the one given makes the transfer fail.
  return static_cast<HttpsReplyReader*>(user)->OnBody({data, size * count}) ? size * count : 0;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  return static_cast<HttpsReplyReader*>(user)->OnHeaderLine({data, size * count}) ? size * count
                                                                                  : 0;
}

std::string TooLarge(const char* what, size_t cap) {
  return std::string("reply ") + what + " larger than " + std::to_string(cap) + " bytes";
}

// Takes digits only, no sign or space, and does not check the length: at + count must lie within
// text. "1994" builds up as 1, 19, 199, 1994.
bool ReadDigits(std::string_view text, size_t at, size_t count, int& out) {
  out = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

bool HttpsReplyReader::OnHeaderLine(std::string_view line) {
  if (!refusal_.empty()) return false;
  // Not reset at a status line, so the cap covers the headers of the whole exchange, not of one
  // response.
  headerBytes_ += line.size();
  if (headerBytes_ > maxHeader_) {
    refusal_ = TooLarge("headers", maxHeader_);
    return false;
  }
  if (line.starts_with("HTTP/")) {
    response_.headers.clear();
    return true;
  }
  // The first colon splits the line, since a value may hold more: "Date: Sun, 06 Nov 1994 08:49:37
  // GMT" must keep its time whole.
  size_t colon = line.find(':');
  // The blank line that ends the headers comes through here; returning false for it would abort
  // the transfer.
  if (colon == std::string_view::npos) return true;
  std::string name = Trim(line.substr(0, colon));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A repeated header keeps its last value.
  response_.headers[name] = Trim(line.substr(colon + 1));
  return true;
}

bool HttpsReplyReader::OnBody(std::string_view data) {
  if (!refusal_.empty()) return false;
  // The kept body never exceeds the cap, so this subtraction cannot wrap. With a cap of 10 and 8
  // bytes held, 3 more are refused because 3 > 2.
  if (data.size() > maxBody_ - response_.body.size()) {
    refusal_ = TooLarge("body", maxBody_);
    response_.body.clear();
    return false;
  }
  response_.body.append(data);
  return true;
}

std::optional<IpAndLocationData> ParseLocationReply(std::string_view body) {
  IpAndLocationData data;
  if (!engine::JsonUtility::FromJsonOverwrite(body, data) || data.status != Utils::kSuccessStatus)
    return std::nullopt;
  data.ip = data.query;
  return data;
}

HttpsResponse HttpsGet(const std::string& url, const NetworkSettings& settings) {
  HttpsResponse response;
  EnsureCurlGlobal();
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "curl_easy_init failed";
    return response;
  }
  std::array<char, CURL_ERROR_SIZE> errorBuffer{};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 makes the certificate match the host name, on top of the chain check above.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caBundlePath.empty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, settings.caBundlePath.c_str());
  // Without this, libcurl may use signals for timeouts, which does not work with transfers on
  // worker threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, settings.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, settings.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer.data());
  HttpsReplyReader reader(response);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reader);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reader);
  // A declared length over the cap fails before the body is fetched.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBodyBytes));
  CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK) {
    // With no fail-on-error option set, a 404 also arrives here, so completed says nothing about
    // success; GetIpAndLocation tests the status itself.
    response.completed = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  } else if (!reader.refusal().empty()) {
    // Must be tested before curl's own text, which would report only a failed write when a
    // callback returns 0.
    response.error = reader.refusal();
  } else if (code == CURLE_FILESIZE_EXCEEDED) {
    response.error = TooLarge("body", kMaxReplyBodyBytes);
  } else {
    response.error = errorBuffer[0] ? errorBuffer.data() : curl_easy_strerror(code);
  }
  // A transfer cut off midway may have left part of a body behind.
  if (!response.completed) response.body.clear();
  curl_easy_cleanup(curl);
  return response;
}

std::shared_ptr<HttpsJob> StartHttpsGet(std::string url, NetworkSettings settings) {
  EnsureCurlGlobal();
  auto job = std::make_shared<HttpsJob>();
  try {
    // The lambda holds its own reference to the job, so the worker can still write to it if the
    // waiting routine is destroyed first.
    std::thread([job, url = std::move(url), settings = std::move(settings)] {
      job->response = HttpsGet(url, settings);
      // Release pairs with the acquire load in the waiting routines: whoever sees done set also
      // sees the finished response. Setting it before the assignment would break that.
      job->done.store(true, std::memory_order_release);
    }).detach();
  } catch (const std::system_error& e) {
    // No thread could be started, so the job is finished here as a failure; otherwise the routine
    // would wait on done forever.
    job->response.error = e.what();
    job->done.store(true, std::memory_order_release);
  }
  return job;
}

std::optional<std::chrono::system_clock::time_point> ParseHttpDate(std::string_view text) {
  using namespace std::chrono;
  static constexpr std::string_view kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // "Sun, 06 Nov 1994 08:49:37 GMT"
  if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' ||
      text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
    return std::nullopt;
  // The length check above is what makes the fixed offsets valid: day name at 0, day at 5, month
  // at 8, year at 12, then hour, minute and second at 17, 20 and 23.
  int weekdayIndex = -1;
  for (int i = 0; i < 7; ++i)
    if (text.substr(0, 3) == kDays[i]) weekdayIndex = i;
  int monthIndex = -1;
  for (int i = 0; i < 12; ++i)
    if (text.substr(8, 3) == kMonths[i]) monthIndex = i;
  int d, y, hh, mm, ss;
  if (weekdayIndex < 0 || monthIndex < 0 || !ReadDigits(text, 5, 2, d) ||
      !ReadDigits(text, 12, 4, y) || !ReadDigits(text, 17, 2, hh) || !ReadDigits(text, 20, 2, mm) ||
      !ReadDigits(text, 23, 2, ss))
    return std::nullopt;
  system_clock::time_point time;
  // ReadDigits looks only for digits, so an hour of 99 gets as far as this call.
  if (!engine::MakeUtcTime(y, monthIndex + 1, d, hh, mm, ss, nanoseconds{0}, time))
    return std::nullopt;
  // c_encoding counts from Sunday as 0, the order of kDays. 6 November 1994 was a Sunday, so "Mon,
  // 06 Nov 1994" compares 0 with 1 and gives none.
  if (weekday{floor<days>(time)}.c_encoding() != static_cast<unsigned>(weekdayIndex))
    return std::nullopt;
  return time;
}

engine::Routine Utils::GetTimeFromInternet() {
  // Cleared first, so every early exit below leaves kSmallestDate and not the result of an earlier
  // call.
  internetTimeResult = kSmallestDate;
  if (networkSettings.timeUrl.empty()) {
    engine::Log::Exception(std::string(kTimeFailedText) + kNoEndpointText + "the time source");
    co_return;
  }
  auto job = StartHttpsGet(networkSettings.timeUrl, networkSettings);
  // The frame owns the job; the wait only looks at it (g++ 12 may destroy a co_await
  // temporary twice, so it must not own anything).
  const std::atomic<bool>* done = &job->done;
  co_await engine::WaitUntil([done] { return done->load(std::memory_order_acquire); });
  const HttpsResponse& response = job->response;
  if (!response.completed) {
    engine::Log::Exception(kTimeFailedText + response.error);
    co_return;
  }
  auto header = response.headers.find("date");
  if (header == response.headers.end()) {
    engine::Log::Exception(std::string(kTimeFailedText) + "no date header");
    co_return;
  }
  auto time = ParseHttpDate(header->second);
  if (!time) {
    engine::Log::Exception(kTimeFailedText + ("unreadable date '" + header->second + "'"));
    co_return;
  }
  internetTimeResult = *time;
}

// Does not clear its result first, unlike GetTimeFromInternet: a failure only logs and leaves
// ipAndLocationResult as it was.
engine::Routine Utils::GetIpAndLocation() {
  const std::string& endpoint = networkSettings.ipLocationUrl;
  if (endpoint.empty()) {
    engine::Log::Error(std::string(kLocationFailedText) + kNoEndpointText + "geolocation");
    co_return;
  }
  // An endpoint that already has a query, such as one ending in "?lang=en", is extended with "&";
  // otherwise "?" starts one.
  std::string url =
      endpoint + (endpoint.find('?') == std::string::npos ? "?" : "&") + kIpLocationQuery;
  auto job = StartHttpsGet(std::move(url), networkSettings);
  const std::atomic<bool>* done = &job->done;
  co_await engine::WaitUntil([done] { return done->load(std::memory_order_acquire); });
  const HttpsResponse& response = job->response;
  if (!response.completed) {
    engine::Log::Error(kLocationFailedText + response.error);
    co_return;
  }
  if (response.status < 200 || response.status >= 300) {
    engine::Log::Error(kLocationFailedText + ("HTTP " + std::to_string(response.status)));
    co_return;
  }
  if (auto data = ParseLocationReply(response.body)) {
    ipAndLocationResult = std::move(data);
  } else {
    engine::Log::Error(kGetLocationErrorText + response.body);
  }
}

}  // namespace tervane::Orvale

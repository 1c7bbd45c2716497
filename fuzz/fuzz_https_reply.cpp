// A reply as a time or geolocation server may send it: header lines, then the body in pieces of
// any size, then what the helpers read of it (the date header, the location record).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/net/network_helpers.h"
#include "fuzz/fuzz_support.h"

namespace {

// Small caps, so that inputs of a few kilobytes reach them.
constexpr size_t kBodyCap = 4096;
constexpr size_t kHeaderCap = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tervane;
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  if (size == 0) return 0;
  // The first byte picks how the body is handed over.
  const size_t piece = 1 + data[0] % 97;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t split = input.find("\r\n\r\n");
  std::string_view head = input.substr(0, split == std::string_view::npos ? input.size() : split);
  std::string_view body =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 4);

  Orvale::HttpsResponse response;
  Orvale::HttpsReplyReader reader(response, kBodyCap, kHeaderCap);
  bool accepted = true;
  size_t headerBytes = 0;
  while (accepted && !head.empty()) {
    size_t end = head.find('\n');
    std::string_view line = head.substr(0, end == std::string_view::npos ? head.size() : end + 1);
    head.remove_prefix(line.size());
    headerBytes += line.size();
    accepted = reader.OnHeaderLine(line);
  }
  if (!accepted && headerBytes <= kHeaderCap) fuzz::Fail("headers within the cap were refused");
  for (size_t at = 0; accepted && at < body.size(); at += piece)
    accepted = reader.OnBody(body.substr(at, piece));
  if (response.body.size() > kBodyCap) fuzz::Fail("the body passed its cap");
  if (accepted && response.body != body) fuzz::Fail("an accepted body was not kept whole");
  if (!accepted && reader.refusal().empty()) fuzz::Fail("a refusal without a reason");

  auto date = response.headers.find("date");
  if (date != response.headers.end()) Orvale::ParseHttpDate(date->second);
  if (auto location = Orvale::ParseLocationReply(response.body)) {
    if (location->ip != location->query) fuzz::Fail("the location's ip is not its query");
  }
  return 0;
}

// The two date forms read from outside: ISO-8601 in the profile, the HTTP date header.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/net/network_helpers.h"
#include "fuzz/fuzz_support.h"
#include "platform/store/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace std::chrono;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  system_clock::time_point iso;
  if (engine::ParseIso8601Utc(text, iso)) {
    // Whatever parses can be written and read back to the same second.
    system_clock::time_point back;
    if (!engine::ParseIso8601Utc(engine::FormatIso8601Utc(iso), back))
      tervane::fuzz::Fail("a formatted ISO date does not parse");
    if (back != floor<seconds>(iso)) tervane::fuzz::Fail("an ISO date moved on a round trip");
  }

  if (auto http = tervane::Orvale::ParseHttpDate(text)) {
    if (*http != floor<seconds>(*http)) tervane::fuzz::Fail("an HTTP date has a fraction");
    year_month_day date{floor<days>(*http)};
    if (int(date.year()) < engine::kEarliestUtcYear || int(date.year()) > engine::kLatestUtcYear)
      tervane::fuzz::Fail("an HTTP date outside the accepted years parsed");
  }
  return 0;
}

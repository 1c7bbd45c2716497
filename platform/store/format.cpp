/*
 * Converts numbers and dates to text and back without consulting a locale. The fixed forms take a
 * number's shortest digits into a Decimal, round those digits as text and then render them; the
 * general form lets to_chars do the rounding and shares only the reading and rendering. Number
 * parsing first passes through PrepareNumber, which narrows what from_chars gets to see. The date
 * readers check layout and digits themselves and leave field ranges to MakeUtcTime. No state is
 * kept between calls.
 */
#include "platform/store/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "platform/core/log.h"

namespace engine {
namespace {

// The longest decimals request we honour; beyond the shortest digits there are only zeros.
constexpr int kMaxDecimals = 40;

// value = 0.digits * 10^point, i.e. `point` digits stand before the decimal point.
// digits has no leading or trailing zeros; empty means zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  // May be negative or exceed the digit count: 0.05 is "5" with point -1, 1500 is "15" with point
  // 4.
  int point = 0;
};

// Expects the scientific form to_chars writes. "-1.2050e+03" gives digits "12050" and exponent 3,
// which end as "1205" with point 4.
Decimal FromScientific(const char* begin, const char* end) {
  Decimal d;
  const char* p = begin;
  if (p != end && *p == '-') {
    d.negative = true;
    ++p;
  }
  for (; p != end && *p != 'e'; ++p)
    if (*p != '.') d.digits.push_back(*p);
  int exponent = 0;
  // from_chars does not accept a leading plus, so it is stepped over; a minus is left for it to
  // read.
  if (p != end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
  // Scientific form has one digit before the point, while Decimal has none, hence the extra one.
  d.point = exponent + 1;
  size_t first = d.digits.find_first_not_of('0');
  // Zero gets one fixed shape, no digits and point 0, whatever exponent was printed.
  if (first == std::string::npos) {
    d.digits.clear();
    d.point = 0;
    return d;
  }
  d.digits.erase(0, first);
  // Each leading zero removed moves the point: "05" with point 1 equals "5" with point 0.
  d.point -= static_cast<int>(first);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  return d;
}

// Call it with the value's own type; a float widened to double beforehand would print the double's
// longer digits and could round differently.
template <class F>
Decimal Shortest(F v) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
  return FromScientific(buffer, result.ptr);
}

// Keeps `keep` leading digits, rounding half away from zero on the first dropped one.
void RoundToDigits(Decimal& d, int keep) {
  int n = static_cast<int>(d.digits.size());
  if (keep >= n) return;
  // The rounding place lies above the first digit by at least one zero, so nothing can round up:
  // 0.05 at no decimals has keep -1 and becomes zero.
  if (keep < 0) {
    d.digits.clear();
    d.point = 0;
    return;
  }
  // With keep 0 this looks at the first digit: 0.5 at no decimals drops its "5", and the carry
  // below makes it 1.
  bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    // Carries through nines. 9.996 at two decimals keeps "999", which turns to "000", gains a
    // leading 1 and moves the point to 2, giving 10.00.
    for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  // Restores the rule of no trailing zeros, which FractionDigits depends on. The search finds
  // nothing when all digits were dropped.
  size_t last = d.digits.find_last_not_of('0');
  d.digits.erase(last == std::string::npos ? 0 : last + 1);
  if (d.digits.empty()) d.point = 0;
}

// Counts the digits needed after the point: "125" with point 1 needs 2, "15" with point 4 needs
// none.
int FractionDigits(const Decimal& d) {
  return std::max(0, static_cast<int>(d.digits.size()) - d.point);
}

// Cuts and pads but does not round, so callers round first or ask for all fraction digits.
std::string RenderFixed(const Decimal& d, int decimals) {
  std::string out;
  // Zero has no digits, so -0.04 rounded to one decimal prints "0.0".
  if (d.negative && !d.digits.empty()) out.push_back('-');
  int n = static_cast<int>(d.digits.size());
  if (d.point <= 0) {
    out.push_back('0');
  } else {
    for (int i = 0; i < d.point; ++i) out.push_back(i < n ? d.digits[i] : '0');
  }
  if (decimals > 0) {
    out.push_back('.');
    for (int i = 0; i < decimals; ++i) {
      int index = d.point + i;
      // The index is negative for zeros between the point and the first digit: 0.05 has point -1,
      // so its first decimal is a filled-in zero.
      out.push_back(index >= 0 && index < n ? d.digits[index] : '0');
    }
  }
  return out;
}

// Must run before digits are extracted, since FromScientific would take the letters of "inf" for
// digits.
template <class F>
bool NonFinite(F v, std::string& out) {
  if (std::isnan(v)) {
    out = "NaN";
  } else if (std::isinf(v)) {
    out = v < 0 ? "-Infinity" : "Infinity";
  } else {
    return false;
  }
  return true;
}

template <class F>
std::string Fixed(F v, int minDecimals, int maxDecimals) {
  std::string special;
  if (NonFinite(v, special)) return special;
  // The maximum is clamped first because it bounds the minimum, and std::clamp needs its low limit
  // not above its high one. Negative requests act as 0.
  maxDecimals = std::clamp(maxDecimals, 0, kMaxDecimals);
  minDecimals = std::clamp(minDecimals, 0, maxDecimals);
  Decimal d = Shortest(v);
  // Turns decimals into a count of leading digits: 12.345 has point 2, so two decimals keep 4
  // digits and give "1235".
  RoundToDigits(d, d.point + maxDecimals);
  // With one to two decimals, 1.5 prints "1.5" and 2 prints "2.0".
  return RenderFixed(d, std::clamp(FractionDigits(d), minDecimals, maxDecimals));
}

// "0.00##" -> {2, 4}; "F2" -> {2, 2}. False for anything else.
bool ParsePattern(std::string_view pattern, int& minDecimals, int& maxDecimals) {
  if (pattern.size() == 2 && (pattern[0] == 'F' || pattern[0] == 'f') && pattern[1] >= '0' &&
      pattern[1] <= '9') {
    minDecimals = maxDecimals = pattern[1] - '0';
    return true;
  }
  if (pattern.empty() || pattern[0] != '0') return false;
  minDecimals = maxDecimals = 0;
  if (pattern.size() == 1) return true;
  if (pattern[1] != '.' || pattern.size() == 2) return false;
  size_t i = 2;
  for (; i < pattern.size() && pattern[i] == '0'; ++i) ++minDecimals;
  for (; i < pattern.size() && pattern[i] == '#'; ++i) ++maxDecimals;
  // Until here the maximum counted only the # signs; "0.0##" ends as 1 and 3.
  maxDecimals += minDecimals;
  // Leftover characters refuse the pattern, such as a zero after a #.
  return i == pattern.size();
}

template <class F>
std::string Pattern(F v, std::string_view pattern) {
  int minDecimals = 0, maxDecimals = 0;
  if (!ParsePattern(pattern, minDecimals, maxDecimals)) {
    Log::Error(std::string("format: unsupported number pattern \"").append(pattern) + "\"");
    // The general form takes only a float, so a double is narrowed here.
    return FormatGeneral(static_cast<float>(v));
  }
  return Fixed(v, minDecimals, maxDecimals);
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The result is a view into the caller's characters and must not outlive them.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Trims and validates the sign, leaving text that from_chars reads whole ("-" kept, "+" dropped).
// A number must start with a digit or a point, which rules out "inf", "nan" and double signs.
bool PrepareNumber(std::string_view& text, bool allowPoint) {
  // The caller's view is changed even when the check then fails.
  text = TrimBlanks(text);
  size_t start = 0;
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
  } else if (!text.empty() && text[0] == '-') {
    start = 1;
  }
  // A lone sign fails here. A lone point passes, and is refused when from_chars does not consume
  // it.
  return start < text.size() && (IsDigit(text[start]) || (allowPoint && text[start] == '.'));
}

template <class F>
bool ParseFloating(std::string_view text, F& out) {
  out = 0;
  if (!PrepareNumber(text, true)) return false;
  const char* end = text.data() + text.size();
  F value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // Tested before the range error, because from_chars also moves past a well-formed number that
  // does not fit; trailing text therefore fails either way.
  if (ptr != end) return false;
  if (ec == std::errc::result_out_of_range) {
    // Too small reads as zero, too large fails: tell them apart by the magnitude in a wider type.
    long double wide = 0;
    auto wideResult = std::from_chars(text.data(), end, wide, std::chars_format::general);
    if (wideResult.ptr != end || wideResult.ec != std::errc() || std::fabs(wide) >= 1) return false;
    // Keeps the sign, so "-1e-60" read as a float gives negative zero.
    out = text[0] == '-' ? -F(0) : F(0);
    return true;
  }
  if (ec != std::errc()) return false;
  out = value;
  return true;
}

// Needs exactly `count` digits and does not move the caller's position. `out` may hold a partial
// value after a failure.
bool ReadDigits(std::string_view text, size_t pos, size_t count, int& out) {
  if (pos + count > text.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (!IsDigit(text[i])) return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::string FormatFixed(double v, int decimals) { return Fixed(v, decimals, decimals); }
std::string FormatFixed(float v, int decimals) { return Fixed(v, decimals, decimals); }

// A minimum of 0 is what lets trailing zeros and the point disappear.
std::string FormatOptionalDecimals(double v, int maxDecimals) { return Fixed(v, 0, maxDecimals); }
std::string FormatOptionalDecimals(float v, int maxDecimals) { return Fixed(v, 0, maxDecimals); }

std::string FormatPattern(double v, std::string_view pattern) { return Pattern(v, pattern); }
std::string FormatPattern(float v, std::string_view pattern) { return Pattern(v, pattern); }

std::string FormatGeneral(float v) {
  constexpr int kDigits = 7;
  std::string special;
  if (NonFinite(v, special)) return special;
  char buffer[64];
  // Scientific precision counts digits after the point, so one less than the total is requested.
  auto printed =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, kDigits - 1);
  Decimal d = FromScientific(buffer, printed.ptr);
  // Covers negative zero too, which prints without a sign.
  if (d.digits.empty()) return "0";
  int exponent = d.point - 1;
  // The digits are already rounded, so asking for all fraction digits cuts nothing.
  if (exponent > -5 && exponent < kDigits) return RenderFixed(d, FractionDigits(d));
  std::string out = d.negative ? "-" : "";
  out.push_back(d.digits[0]);
  if (d.digits.size() > 1) out.append(".").append(d.digits, 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + tail;
}

double RoundHalfEven(double v) {
  if (!std::isfinite(v)) return v;
  // Flooring keeps the fraction at or above zero for negatives too: -2.5 gives -3 and 0.5, and
  // since -3 is odd the result is -2.
  double down = std::floor(v);
  double fraction = v - down;  // exact: both share v's binade or v is integral
  double result = down;
  // fmod gives -1 for a negative odd number, hence the test against 0 and not 1.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(down, 2.0) != 0)) result = down + 1;
  // Keeps the sign of a result that reaches zero: -0.4 becomes -0.0.
  return std::copysign(result, v);
}

double WidenShortest(float v) {
  if (!std::isfinite(v)) return v;
  char buffer[32];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, v);
  double wide = v;
  std::from_chars(buffer, written.ptr, wide);
  // Rounding twice (text to double to float) misses for one float (7.03853069e-26); it then
  // widens exactly instead.
  return static_cast<float>(wide) == v ? wide : static_cast<double>(v);
}

bool NarrowFloat(double v, float& out) {
  // Halfway between the largest float and 2^128: from there on a double rounds to infinity.
  constexpr double kLimit = 3.4028235677973366e38;
  // Infinities and NaN skip the range test and convert to their float counterparts. The limit
  // itself is refused, since a tie there rounds to infinity.
  if (std::isfinite(v) && !(std::fabs(v) < kLimit)) return false;
  out = static_cast<float>(v);
  return true;
}

bool ParseIntLenient(std::string_view text, int& out) {
  out = 0;
  if (!PrepareNumber(text, false)) return false;
  // Parsed into a local because "12a" stores 12 before the end check fails, and `out` must remain
  // 0.
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return false;
  out = value;
  return true;
}

bool ParseFloat(std::string_view text, float& out) { return ParseFloating(text, out); }
bool ParseDouble(std::string_view text, double& out) { return ParseFloating(text, out); }

std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      // The rest after the last separator is always added, even when empty, so the result has at
      // least one piece.
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

bool MakeUtcTime(int y, int mo, int d, int h, int mi, int s, std::chrono::nanoseconds fraction,
                 std::chrono::system_clock::time_point& out) {
  using namespace std::chrono;
  // Runs before the casts to unsigned below, where a negative month or day would wrap. A seconds
  // value of 60 is refused.
  if (y < kEarliestUtcYear || y > kLatestUtcYear || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 ||
      h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || fraction < nanoseconds{0} ||
      fraction >= seconds{1})
    return false;
  year_month_day date{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
  // Catches days the month lacks, such as 30 February, which pass the plain 1 to 31 test.
  if (!date.ok()) return false;
  out = time_point_cast<system_clock::duration>(sys_days{date} + hours{h} + minutes{mi} +
                                                seconds{s} + fraction);
  return true;
}

std::string FormatIso8601Utc(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  // Floor, not a cast, matters before 1970: half a second before the epoch must read 23:59:59, not
  // 00:00:00.
  auto seconds = floor<std::chrono::seconds>(t);
  auto day = floor<days>(seconds);
  year_month_day date{day};
  hh_mm_ss time{seconds - day};
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                int(time.minutes().count()), int(time.seconds().count()));
  return buffer;
}

bool ParseIso8601Utc(std::string_view text, std::chrono::system_clock::time_point& out) {
  using namespace std::chrono;
  int y, mo, d, h, mi, s;
  // Twenty characters is the shortest full form, 19 for date and time plus the Z, and makes the
  // fixed indexes below valid.
  if (text.size() < 20 || !ReadDigits(text, 0, 4, y) || text[4] != '-' ||
      !ReadDigits(text, 5, 2, mo) || text[7] != '-' || !ReadDigits(text, 8, 2, d) ||
      text[10] != 'T' || !ReadDigits(text, 11, 2, h) || text[13] != ':' ||
      !ReadDigits(text, 14, 2, mi) || text[16] != ':' || !ReadDigits(text, 17, 2, s))
    return false;
  size_t pos = 19;
  nanoseconds fraction{0};
  if (text[pos] == '.') {
    ++pos;
    size_t first = pos;
    // The first fraction digit is worth 100,000,000 ns, so ".25" adds 200,000,000 and 50,000,000.
    // From the tenth digit on the scale is 0 and nothing is added.
    int64_t scale = 100000000;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos, scale /= 10)
      fraction += nanoseconds((text[pos] - '0') * scale);
    if (pos == first) return false;
  }
  // The length test comes first, so text[pos] is not read when the digits ran to the end.
  if (pos + 1 != text.size() || text[pos] != 'Z') return false;
  return MakeUtcTime(y, mo, d, h, mi, s, fraction, out);
}

namespace {

// Reads 1 or 2 digits at pos (up to `most`); false when there are none.
bool ReadShortNumber(std::string_view text, size_t& pos, size_t most, int& out) {
  // Unlike ReadDigits this moves pos past what it read. A digit beyond `most` is left there and
  // fails the caller's separator test.
  size_t first = pos;
  out = 0;
  for (; pos < text.size() && pos - first < most && IsDigit(text[pos]); ++pos)
    out = out * 10 + (text[pos] - '0');
  return pos > first;
}

}  // namespace

bool ParseInvariantDateTime(std::string_view text, std::chrono::system_clock::time_point& out) {
  using namespace std::chrono;
  text = TrimBlanks(text);
  size_t pos = 0;
  // The time fields start at 0, so a date without a time means midnight.
  int mo, d, y, h = 0, mi = 0, s = 0;
  // Each step advances pos for the next one, so the order of these tests matters, and the end
  // check must precede each separator read.
  if (!ReadShortNumber(text, pos, 2, mo) || pos >= text.size() || text[pos++] != '/' ||
      !ReadShortNumber(text, pos, 2, d) || pos >= text.size() || text[pos++] != '/' ||
      !ReadDigits(text, pos, 4, y))
    return false;
  pos += 4;
  if (pos < text.size()) {
    if (text[pos++] != ' ') return false;
    if (!ReadShortNumber(text, pos, 2, h) || pos >= text.size() || text[pos++] != ':' ||
        !ReadDigits(text, pos, 2, mi))
      return false;
    pos += 2;
    if (pos < text.size() && text[pos] == ':') {
      if (!ReadDigits(text, pos + 1, 2, s)) return false;
      // Passes the colon and its two digits.
      pos += 3;
    }
    // Refuses anything after the time, such as an AM or PM mark.
    if (pos != text.size()) return false;
  }
  return MakeUtcTime(y, mo, d, h, mi, s, nanoseconds{0}, out);
}

}  // namespace engine

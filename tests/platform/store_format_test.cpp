/*
 * Checks the store's conversions between text and values: numbers with fixed or optional decimals,
 * parsing of integers and floats, splitting, and UTC times. Most tests walk a table of inputs and
 * expected results, and print the input when a check fails. Parsers are also given bad input, with
 * the output set beforehand to a value that shows whether a failure wrote to it. The number
 * parsers reset the output to zero on failure, while NarrowFloat and the time functions leave it
 * alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/store/format.h"

namespace engine {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct FixedCase {
  double value;
  int decimals;
  const char* expected;
};

TEST(StoreFormat, FixedRoundsThePrintedValueHalfAwayFromZero) {
  const FixedCase cases[] = {
      {2.345, 2, "2.35"},  // binary value is just below 2.345
      {2.344, 2, "2.34"},
      {-2.345, 2, "-2.35"},
      {0.5, 0, "1"},
      {1.5, 0, "2"},
      {2.5, 0, "3"},
      {-0.5, 0, "-1"},
      {9.995, 2, "10.00"},
      {99.96, 1, "100.0"},
      {0.0005, 3, "0.001"},
      {0.0004, 3, "0.000"},
      {0.00004, 2, "0.00"},
      {-0.001, 2, "0.00"},  // no "-0.00"
      {-0.0, 1, "0.0"},
      {0.0, 2, "0.00"},
      {5, 3, "5.000"},
      {0.1 + 0.2, 2, "0.30"},
      {123.456, 1, "123.5"},
      {1234567.891, 2, "1234567.89"},
      {1e21, 0, "1000000000000000000000"},
      {1e-7, 8, "0.00000010"},
      {3.7, -1, "4"},
      {kNaN, 2, "NaN"},
      {kInf, 2, "Infinity"},
      {-kInf, 0, "-Infinity"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected) << c.value << " F" << c.decimals;
}

TEST(StoreFormat, FixedTakesFloatsInTheirOwnShortestForm) {
  // The float's shortest form is "1.005", whose last digit is a half and rounds up.
  EXPECT_EQ(FormatFixed(1.005f, 2), "1.01");  // as a double it would be 1.00499999523
  EXPECT_EQ(FormatFixed(0.1f, 3), "0.100");
  EXPECT_EQ(FormatFixed(3.14159265f, 4), "3.1416");
  EXPECT_EQ(FormatFixed(16777216.0f, 1), "16777216.0");
  EXPECT_EQ(FormatFixed(7, 1), "7.0");
  EXPECT_EQ(FormatFixed(-3, 0), "-3");
}

struct PatternCase {
  const char* pattern;
  double value;
  const char* expected;
};

// A 0 after the point is a digit that is always written, a # one that is dropped when it would be
// a trailing zero. Rounding comes first: 1.999 under "0.##" rounds to 2.00 and is written "2",
// while "0.0#" keeps one decimal and writes 1 as "1.0".
TEST(StoreFormat, OptionalDecimalsAndPatterns) {
  const PatternCase cases[] = {
      {"0.##", 1.5, "1.5"},    {"0.##", 2, "2"},           {"0.##", 1.234, "1.23"},
      {"0.##", 1.235, "1.24"}, {"0.##", 1.999, "2"},       {"0.##", -0.004, "0"},
      {"0.##", 0.0004, "0"},   {"0.##", 0.1 + 0.2, "0.3"}, {"0.##", 1e6, "1000000"},
      {"0.#", 0.96, "1"},      {"0.0", 2, "2.0"},          {"0.0", 2.25, "2.3"},
      {"0.0", -0.04, "0.0"},   {"0.00", 0.125, "0.13"},    {"0", 2.5, "3"},
      {"0", -2.5, "-3"},       {"0.0#", 1.234, "1.23"},    {"0.0#", 1, "1.0"},
      {"0.0#", 1.5, "1.5"},    {"F2", 1, "1.00"},          {"F1", 0.25, "0.3"},
      {"F0", -1.5, "-2"},      {"f2", 3.14159, "3.14"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatPattern(c.value, c.pattern), c.expected) << c.pattern << " " << c.value;
  EXPECT_EQ(FormatOptionalDecimals(1.5, 2), "1.5");
  EXPECT_EQ(FormatOptionalDecimals(2.0f, 2), "2");
  EXPECT_EQ(FormatOptionalDecimals(1.005f, 2), "1.01");
  // Floats go through their own short form here too; widened to double, 0.7f would carry extra
  // digits.
  EXPECT_EQ(FormatPattern(0.7f, "0.##"), "0.7");
}

// A pattern outside the supported set is not half obeyed: the value comes out in its general form
// and an error is logged. An optional digit before a required one, as in "0.#0", is refused, and
// so is the empty pattern.
TEST(StoreFormat, UnsupportedPatternLogsAndFallsBackToGeneral) {
  Log::StartCapture();
  for (const char* pattern : {"#,0", "", "0.", "0.#0", "N2", "F10", "00.0"}) {
    // Without this, the message logged for one pattern would satisfy the check for the next.
    Log::ClearCaptured();
    EXPECT_EQ(FormatPattern(1.5, pattern), "1.5") << pattern;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "unsupported number pattern")) << pattern;
  }
}

struct GeneralCase {
  float value;
  const char* expected;
};

// Seven digits are kept and trailing zeros dropped. The exponent form starts at 1e7 and below
// 0.0001, and has at least two exponent digits: 12345678 is rounded to "1.234568E+07", while
// 9999999 is still written plainly.
TEST(StoreFormat, GeneralFormKeepsSevenSignificantDigits) {
  const GeneralCase cases[] = {
      {1234567.0f, "1234567"},
      {9999999.0f, "9999999"},
      {12345678.0f, "1.234568E+07"},
      {1e7f, "1E+07"},
      {0.1f, "0.1"},
      {0.3f, "0.3"},
      {100.0f, "100"},
      {-2.5f, "-2.5"},
      {0.0001f, "0.0001"},
      {1e-5f, "1E-05"},
      {1.5e-5f, "1.5E-05"},
      {1.234567e-5f, "1.234567E-05"},
      {3.14159265f, "3.141593"},
      {1.0f / 3.0f, "0.3333333"},
      {2.0f / 3.0f, "0.6666667"},
      {1.99999988f, "2"},  // shortest "1.9999999" carries
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.expected) << c.expected;
}

// Halves go to the even neighbour, so both 1.5 and 2.5 give 2. The value just under 0.5 catches an
// implementation that adds 0.5 and takes the floor, because that sum rounds up to 1. The large odd
// number is already whole and must come back unchanged.
TEST(StoreFormat, RoundHalfEven) {
  const std::pair<double, double> cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, -0.0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4999, 2},
      {2.5000001, 3},
      {-2.6, -3},
      {7.0, 7},
      {1e300, 1e300},
      {4503599627370497.0, 4503599627370497.0},
      {0.49999999999999994, 0},
  };
  for (auto [value, expected] : cases) EXPECT_EQ(RoundHalfEven(value), expected) << value;
  // NaN is not equal to itself, so it cannot sit in the table above.
  EXPECT_TRUE(std::isnan(RoundHalfEven(kNaN)));
}

// Spaces, tabs and line ends around the number, one sign and leading zeros are accepted. Anything
// else fails, including digits outside ASCII and values one step beyond the range of int.
TEST(StoreFormat, ParseIntLenient) {
  const std::pair<const char*, int> good[] = {
      {"42", 42},
      {" -7 ", -7},
      {"+3", 3},
      {"\t12\n", 12},
      {"007", 7},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  for (auto [text, expected] : good) {
    // No entry expects -99, so a parser that returned true without writing would be caught.
    int out = -99;
    EXPECT_TRUE(ParseIntLenient(text, out)) << text;
    EXPECT_EQ(out, expected) << text;
  }
  for (const char* text : {"", " ", "+", "-", "2147483648", "-2147483649", "99999999999999999999",
                           "1.5", "12a", "a12", "1 2", "+-1", "--1", "-+1", "0x10", "1e3", "١٢"}) {
    int out = 5;
    EXPECT_FALSE(ParseIntLenient(text, out)) << text;
    // A failed parse overwrites the 5 with 0, so a caller cannot count on keeping a default in the
    // variable.
    EXPECT_EQ(out, 0) << text;
  }
}

// The point is the decimal separator whatever the locale, so "1,5" fails. A value too small for a
// float is accepted as 0, as with 1e-50, but one too large, like 1e50, is refused, and so are the
// words for infinity and NaN.
TEST(StoreFormat, ParseFloatIsCultureFreeAndStrict) {
  const std::pair<const char*, float> good[] = {
      {"1.5", 1.5f},
      {" -2.25 ", -2.25f},
      {"+3", 3.0f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"1e3", 1000.0f},
      {"1E-2", 0.01f},
      {"0.1", 0.1f},
      {"-0", -0.0f},
      {"1e-50", 0.0f},
      {"3.4028235e38", 3.4028235e38f},
  };
  for (auto [text, expected] : good) {
    float out = -99;
    EXPECT_TRUE(ParseFloat(text, out)) << text;
    EXPECT_EQ(out, expected) << text;
  }
  for (const char* text : {"", "  ", "1,5", "abc", "inf", "-inf", "nan", "Infinity", "1e50", "1.5f",
                           "--1", "+-1", "1e", ".", "1.2.3", "0x1p3", "1 000"}) {
    float out = 5;
    EXPECT_FALSE(ParseFloat(text, out)) << text;
    EXPECT_EQ(out, 0.0f) << text;
  }
  double d = 0;
  EXPECT_TRUE(ParseDouble("0.1", d));
  EXPECT_EQ(d, 0.1);
  EXPECT_TRUE(ParseDouble("1e300", d));
  // Doubles have their own limit: 1e300 fits, 1e400 does not.
  EXPECT_FALSE(ParseDouble("1e400", d));
}

TEST(StoreFormat, NarrowFloatRejectsOnlyWhatWouldBecomeInfinity) {
  const float max = std::numeric_limits<float>::max();
  float out = 0;
  // As a double this text is slightly above the largest float, so a plain comparison with max
  // would wrongly refuse it; rounding to the nearest float brings it back to max.
  EXPECT_TRUE(NarrowFloat(3.4028235e38, out));  // the largest float's shortest form
  EXPECT_EQ(out, max);
  EXPECT_TRUE(NarrowFloat(-3.4028235e38, out));
  EXPECT_EQ(out, -max);
  out = 7;
  EXPECT_FALSE(NarrowFloat(3.4028236e38, out));
  EXPECT_FALSE(NarrowFloat(-1e300, out));
  // Both refusals leave the 7 in place.
  EXPECT_EQ(out, 7.0f);
  // An infinity that was infinite to begin with passes; only a finite value that would turn into
  // one is refused.
  EXPECT_TRUE(NarrowFloat(kInf, out));
  EXPECT_EQ(out, std::numeric_limits<float>::infinity());
}

// There is one more piece than there are separators, so "," gives two empty pieces and an empty
// text gives one, never an empty list.
TEST(StoreFormat, SplitKeepsEmptyPieces) {
  using V = std::vector<std::string>;
  const std::pair<const char*, V> cases[] = {
      {"a,b,c", {"a", "b", "c"}}, {"a,,b", {"a", "", "b"}}, {"", {""}}, {",", {"", ""}},
      {",a,", {"", "a", ""}},     {"abc", {"abc"}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Split(text, ','), expected) << text;
  EXPECT_EQ(Split("1|2", '|'), (V{"1", "2"}));
}

using namespace std::chrono;

// Builds the expected times straight from the calendar types, independent of the functions under
// test. It checks nothing, so callers must pass a real date within the clock's range.
system_clock::time_point Utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

TEST(StoreFormat, Iso8601FormatsWholeSecondsUtc) {
  EXPECT_EQ(FormatIso8601Utc(Utc(2026, 12, 26, 9, 48, 41)), "2026-12-26T09:48:41Z");
  EXPECT_EQ(FormatIso8601Utc(Utc(2026, 12, 26, 9, 48, 41) + milliseconds(999)),
            "2026-12-26T09:48:41Z");
  EXPECT_EQ(FormatIso8601Utc(system_clock::time_point{}), "1970-01-01T00:00:00Z");
  // Half a second before the epoch belongs to the second that began at 23:59:59. Fractions are
  // taken down towards the past, not towards zero, which would give 1970.
  EXPECT_EQ(FormatIso8601Utc(system_clock::time_point{} - milliseconds(500)),
            "1969-12-31T23:59:59Z");
  EXPECT_EQ(FormatIso8601Utc(Utc(2024, 2, 29, 23, 59, 59)), "2024-02-29T23:59:59Z");
}

// Fraction digits beyond the ninth are dropped without rounding, so the thirteen-digit entry
// equals the nine-digit one.
TEST(StoreFormat, Iso8601ParsesItsFormWithOptionalFraction) {
  const std::pair<const char*, system_clock::time_point> good[] = {
      {"2026-12-26T09:48:41Z", Utc(2026, 12, 26, 9, 48, 41)},
      {"2026-12-26T09:48:41.5Z", Utc(2026, 12, 26, 9, 48, 41) + milliseconds(500)},
      {"2026-12-26T09:48:41.123456789Z", Utc(2026, 12, 26, 9, 48, 41) + nanoseconds(123456789)},
      {"2026-12-26T09:48:41.1234567891234Z", Utc(2026, 12, 26, 9, 48, 41) + nanoseconds(123456789)},
      {"2024-02-29T00:00:00Z", Utc(2024, 2, 29, 0, 0, 0)},
      {"1970-01-01T00:00:00Z", system_clock::time_point{}},
  };
  for (const auto& [text, expected] : good) {
    system_clock::time_point out;
    EXPECT_TRUE(ParseIso8601Utc(text, out)) << text;
    EXPECT_EQ(out, expected) << text;
  }
  // A whole second is needed for the round trip, since formatting drops the fraction.
  const auto now = Utc(2031, 7, 4, 18, 5, 9);
  system_clock::time_point back;
  ASSERT_TRUE(ParseIso8601Utc(FormatIso8601Utc(now), back));
  EXPECT_EQ(back, now);
}

// The form is strict: capital T and Z, two-digit fields, no spaces around it and no offset in
// place of Z. Dates must exist, so 29 February fails in 2023, and a second of 60 is refused.
TEST(StoreFormat, Iso8601RejectsGarbageAndLeavesTheTime) {
  const char* bad[] = {
      "",
      "2026-12-26T09:48:41",
      "2026-12-26 09:48:41Z",
      "2026-12-26t09:48:41Z",
      "2026-13-01T00:00:00Z",
      "2026-00-10T00:00:00Z",
      "2026-02-30T00:00:00Z",
      "2023-02-29T00:00:00Z",
      "2026-12-26T24:00:00Z",
      "2026-12-26T09:60:00Z",
      "2026-12-26T09:48:60Z",
      "2026-12-26T09:48:41.Z",
      "2026-12-26T09:48:41Zjunk",
      "2026-12-26T09:48:41+00:00",
      " 2026-12-26T09:48:41Z",
      "2026-1-26T09:48:41Z",
      "abcd-ef-ghTij:kl:mnZ",
      "2026-12-26T09:48:4xZ",
      "2026-12-26T09:48:41.5x",
      // Outside the clock's range: read as unparseable, never wrapped round.
      "2300-01-01T00:00:00Z",
      "1600-06-15T12:00:00Z",
      "9999-12-31T23:59:59Z",
      "0000-01-01T00:00:00Z",
      "2262-01-01T00:00:00Z",
      "1677-12-31T23:59:59Z",
  };
  // A valid time that none of the texts stands for, so any write to the output shows.
  const auto sentinel = Utc(2000, 1, 1, 0, 0, 0);
  for (const char* text : bad) {
    system_clock::time_point out = sentinel;
    EXPECT_FALSE(ParseIso8601Utc(text, out)) << text;
    EXPECT_EQ(out, sentinel) << text;
  }
}

// The month comes first, so "14/06/2026" fails as month 14. The time may be left out, or only its
// seconds, and missing parts count as zero. Month, day and hour may have one digit, but the year
// needs four.
TEST(StoreFormat, InvariantDateTimeReadsMonthDayYearWithItsTime) {
  const std::pair<const char*, system_clock::time_point> good[] = {
      {"06/14/2026 10:00:00", Utc(2026, 6, 14, 10, 0, 0)},
      {"6/4/2026 9:05:07", Utc(2026, 6, 4, 9, 5, 7)},
      {"12/31/2026 23:59", Utc(2026, 12, 31, 23, 59, 0)},
      {"02/29/2024", Utc(2024, 2, 29, 0, 0, 0)},
      {" 01/02/2026 03:04:05 ", Utc(2026, 1, 2, 3, 4, 5)},
  };
  for (const auto& [text, expected] : good) {
    system_clock::time_point out;
    EXPECT_TRUE(ParseInvariantDateTime(text, out)) << text;
    EXPECT_EQ(out, expected) << text;
  }
  const char* bad[] = {
      "",
      "14/06/2026 10:00:00",
      "02/30/2026 10:00:00",
      "06/14/26 10:00:00",
      "06/14/2026 24:00:00",
      "06/14/2026 10:60:00",
      "06/14/2026 10:00:61",
      "06/14/2026 9:48:41 PM",
      "06/14/2026T10:00:00",
      "2026-06-14T10:00:00Z",
      "14.06.2026 10:00:00",
      "06/14/2026 10",
      "006/14/2026 10:00:00",
      "06/14/2300 10:00:00",
      "06/14/1600 10:00:00",
  };
  const auto sentinel = Utc(2000, 1, 1, 0, 0, 0);
  for (const char* text : bad) {
    system_clock::time_point out = sentinel;
    EXPECT_FALSE(ParseInvariantDateTime(text, out)) << text;
    EXPECT_EQ(out, sentinel) << text;
  }
}

TEST(StoreFormat, UtcTimesOnlyWithinTheClockRange) {
  system_clock::time_point out;
  // The last nanosecond of 2261 is the latest time accepted. Whole years are allowed or refused,
  // which leaves a margin before the clock itself runs out.
  ASSERT_TRUE(MakeUtcTime(2261, 12, 31, 23, 59, 59, nanoseconds(999999999), out));
  // 38 hours are a day plus 14 hours.
  EXPECT_EQ(FormatIso8601Utc(out), "2261-12-31T23:59:59Z");
  // A day and a time zone further still fit the clock.
  EXPECT_EQ(FormatIso8601Utc(out + hours(38)), "2262-01-02T13:59:59Z");
  ASSERT_TRUE(ParseIso8601Utc("1678-01-01T00:00:00Z", out));
  // The same margin holds at the early end, where 1678 is the first year accepted.
  EXPECT_EQ(FormatIso8601Utc(out - hours(38)), "1677-12-30T10:00:00Z");

  const auto sentinel = Utc(2000, 1, 1, 0, 0, 0);
  // Signed fields let the table hold values below the range, such as hour -1, as well as above it.
  // The nanoseconds must stay below one whole second, so 1000000000 is refused and not carried
  // over.
  struct Case {
    int y, mo, d, h, mi, s;
    long long ns;
  };
  const Case bad[] = {
      {2262, 1, 1, 0, 0, 0, 0},  {1677, 12, 31, 23, 59, 59, 0},
      {2300, 1, 1, 0, 0, 0, 0},  {-1, 1, 1, 0, 0, 0, 0},
      {2026, 0, 1, 0, 0, 0, 0},  {2026, 13, 1, 0, 0, 0, 0},
      {2026, 4, 31, 0, 0, 0, 0}, {2026, 1, 1, -1, 0, 0, 0},
      {2026, 1, 1, 0, 0, 0, -1}, {2026, 1, 1, 0, 0, 0, 1000000000},
  };
  for (const Case& c : bad) {
    // Set again for each case, because out still holds the time parsed above.
    out = sentinel;
    EXPECT_FALSE(MakeUtcTime(c.y, c.mo, c.d, c.h, c.mi, c.s, nanoseconds(c.ns), out)) << c.y;
    EXPECT_EQ(out, sentinel);
  }
}

}  // namespace
}  // namespace engine

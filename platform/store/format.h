#pragma once
// Culture-free number and date text: always a dot for decimals, no grouping, no locale, so saved
// data and UI labels read the same on every device.
//
// Rounding works on the number as it prints in shortest round-trip form (2.345 is "2.345", not
// 2.34499999999999997), rounding half away from zero at the requested digit: FormatFixed(2.345, 2)
// is "2.35", FormatFixed(-0.5, 0) is "-1". A float is taken in its own shortest form, so 1.005f
// gives "1.01" although its binary value is a little below 1.005. A result that rounds to zero
// prints without a minus sign. NaN and infinities print as "NaN", "Infinity" and "-Infinity".
#include <chrono>
#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// "F2" style: exactly `decimals` digits after the point (0 gives no point).
std::string FormatFixed(double v, int decimals);
std::string FormatFixed(float v, int decimals);
template <std::integral I>
std::string FormatFixed(I v, int decimals) {
  return FormatFixed(static_cast<double>(v), decimals);
}

// "0.##" style: at most `maxDecimals` digits after the point, trailing zeros and a bare point
// dropped: 1.5 -> "1.5", 2 -> "2", 1.234 -> "1.23".
std::string FormatOptionalDecimals(double v, int maxDecimals);
std::string FormatOptionalDecimals(float v, int maxDecimals);

// Patterns "0", "0.0", "0.00", "0.#", "0.##", "0.0#" (zeros: digits always shown, #: digits
// shown when not zero) and "F0".."F9". Any other pattern logs an error and gives FormatGeneral.
std::string FormatPattern(double v, std::string_view pattern);
std::string FormatPattern(float v, std::string_view pattern);

// The general float form: at most 7 significant digits, trailing zeros dropped; plain digits
// for decimal exponents -5 < e < 7, otherwise "1.5E+07" / "1E-05" (at least two exponent
// digits). 1234567 -> "1234567", 0.1f -> "0.1", 1e-5f -> "1E-05", 12345678 -> "1.234568E+07".
// Unlike the fixed forms it rounds the exact binary value, as printf's %.7g does, so the
// largest float is "3.402823E+38" (its shortest form 3.4028235e38 would round up).
std::string FormatGeneral(float v);

// Rounds to the nearest integer, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double v);

// The double whose shortest form is the float's: 0.1f widens to 0.1, not 0.100000001490116.
// Writers use it so a float field saves as "0.1".
double WidenShortest(float v);

// The float nearest to `v`; false (out untouched) for a finite `v` beyond the float range,
// which would round to infinity. Readers use it to tell bad data from a large value.
bool NarrowFloat(double v, float& out);

// Optional blanks, an optional sign, decimal digits, optional blanks; nothing else. Overflow
// fails. On failure `out` is 0 (as a try-parse leaves it).
bool ParseIntLenient(std::string_view text, int& out);
// Dot decimals with optional exponent ("-1.5", ".5", "2e3"), optional sign and surrounding
// blanks; no grouping, no "inf"/"nan". Too large fails; too small gives 0. On failure `out`
// is 0.
bool ParseFloat(std::string_view text, float& out);
bool ParseDouble(std::string_view text, double& out);

// Keeps empty pieces: "a,,b" -> {"a", "", "b"}, "" -> {""}.
std::vector<std::string> Split(std::string_view text, char sep);

// The years a date may name. The clock's 64-bit nanoseconds reach from 1677-09-21 to
// 2262-04-11; whole years inside that leave room for day and time-zone arithmetic.
inline constexpr int kEarliestUtcYear = 1678;
inline constexpr int kLatestUtcYear = 2261;

// The instant of a UTC calendar date and time (fraction below one second). False, with `out`
// unchanged, for a field out of its range or a year outside the two above: such a date is
// unreadable, never a wrapped-round one.
bool MakeUtcTime(int year, int month, int day, int hour, int minute, int second,
                 std::chrono::nanoseconds fraction, std::chrono::system_clock::time_point& out);

// "2026-12-26T09:48:41Z" (whole seconds, truncated toward the past).
std::string FormatIso8601Utc(std::chrono::system_clock::time_point t);
// Accepts "YYYY-MM-DDTHH:MM:SSZ" with optional fractional seconds ("...:41.25Z"), digits
// beyond the clock's resolution dropped. Anything else, or a date out of the clock's range
// (see MakeUtcTime), fails and leaves `out` unchanged.
bool ParseIso8601Utc(std::string_view text, std::chrono::system_clock::time_point& out);
// The invariant month/day/year form with its time, as older saves wrote dates:
// "06/14/2026 10:00:00" (one-digit month, day and hour, and a time without seconds or with none
// at all are read too). Anything else, or a year outside the clock's range, fails and leaves
// `out` unchanged.
bool ParseInvariantDateTime(std::string_view text, std::chrono::system_clock::time_point& out);

}  // namespace engine

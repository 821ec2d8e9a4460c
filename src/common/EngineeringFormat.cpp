/*
 * Formats numbers as a short mantissa with an SI prefix letter, and rounds plot steps to 1-2-5 or
 * single-digit values. EngFormat first rounds the magnitude to its significant digits with a
 * scientific to_chars and from_chars round trip. It then walks the prefix table from the largest
 * scale down and prints the mantissa for the first scale the magnitude reaches. The step helpers
 * split a value into a mantissa and a power of ten with DecadeOf, then choose a digit for that
 * decade.
 */
#include "common/EngineeringFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace vireon {
namespace {

struct Prefix {
  double scale;
  char letter;  // '\0': none
};

// From the largest down; a magnitude at or above `scale` takes the letter.
constexpr std::array<Prefix, 9> kPrefixes = {{{1e9, 'G'},
                                              {1e6, 'M'},
                                              {1e3, 'k'},
                                              {1.0, '\0'},
                                              {1e-3, 'm'},
                                              {1e-6, 'u'},
                                              {1e-9, 'n'},
                                              {1e-12, 'p'},
                                              {1e-15, 'f'}}};

// The mantissa (1 ≤ m < 1000) with `digits` significant digits, trailing zeros dropped.
std::string Mantissa(double mantissa, int digits) {
  // Digits before the point decide the decimals. For example, 1.5 at 4 digits prints "1.500" and
  // is trimmed to "1.5"; 123.4 at 4 digits keeps one decimal.
  const int integer_digits = mantissa >= 100.0 ? 3 : mantissa >= 10.0 ? 2 : 1;
  const int decimals = digits > integer_digits ? digits - integer_digits : 0;
  std::array<char, 64> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), mantissa,
                                          std::chars_format::fixed, decimals);
  // If the text does not fit the buffer, "0" is returned.
  if (error != std::errc()) return "0";
  std::string printed(text.data(), end);
  // Trimming only happens after a point, so "100" keeps its zeros.
  if (printed.find('.') != std::string::npos) {
    while (printed.back() == '0') printed.pop_back();
    if (printed.back() == '.') printed.pop_back();
  }
  return printed;
}

double Pow10(double exponent) { return std::pow(10.0, exponent); }

// Value = mantissa · 10^exponent with 1 ≤ mantissa < 10; none for values that are not positive.
struct Decade {
  double mantissa;
  double power;
};
Decade DecadeOf(double value) {
  // The floor of log10 gives the decade. For example, 0.003 gives a log10 of about -2.52, floored
  // to -3, so the power is 1e-3 and the mantissa 3.
  const double power = Pow10(std::floor(std::log10(value)));
  double mantissa = value / power;
  // log10 may land one decade off at exact powers of ten.
  if (mantissa >= 10.0) return {mantissa / 10.0, power * 10.0};
  if (mantissa < 1.0) return {mantissa * 10.0, power / 10.0};
  return {mantissa, power};
}

}  // namespace

double RoundToSignificantDigits(double value, int digits) {
  std::array<char, 64> text{};
  // Scientific notation with digits-1 decimals yields exactly `digits` significant digits. For
  // example, 999.96 at 4 digits prints "1.000e+03" and reads back as 1000. On failure the value is
  // returned unchanged.
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value,
                                          std::chars_format::scientific, digits - 1);
  if (error != std::errc()) return value;
  double rounded = value;
  std::from_chars(text.data(), end, rounded);
  return rounded;
}

std::string EngFormat(double value, int digits) {
  if (!std::isfinite(value)) return "0";
  // Clamped to 1..15.
  digits = digits < 1 ? 1 : digits > 15 ? 15 : digits;
  const double magnitude = RoundToSignificantDigits(std::abs(value), digits);
  for (const Prefix& prefix : kPrefixes) {
    // Larger scales are skipped. For example, 1500 passes G and M and takes k, giving 1.5 and
    // "1.5k".
    if (magnitude < prefix.scale) continue;
    // Exactly 1e-15 stops here, and anything smaller matches no entry; both read "0".
    if (prefix.letter == 'f' && magnitude <= prefix.scale) break;
    // The mantissa is cut to 5 characters, and a point left last by the cut is dropped.
    std::string mantissa = Mantissa(magnitude / prefix.scale, digits).substr(0, 5);
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
    // The sign comes from the original value, since the formatting used the magnitude.
    std::string text = value < 0.0 ? "-" + mantissa : mantissa;
    if (prefix.letter != '\0') text += prefix.letter;
    return text;
  }
  return "0";
}

double Round125(double value) {
  // The negated test also catches NaN and values at or below 1e-6. For example, 0.27 has mantissa
  // 2.7, which is below 3.5, so it gives 2 × 0.1 = 0.2.
  if (!(value > 1e-6) || !std::isfinite(value)) return 1e-6;
  const Decade decade = DecadeOf(value);
  const double digit = decade.mantissa < 1.5 ? 1.0 : decade.mantissa < 3.5 ? 2.0 : 5.0;
  return std::max(digit * decade.power, 1e-6);
}

double Ceil125(double value) {
  if (!(value > 0.0) || !std::isfinite(value)) return 1.0;
  const Decade decade = DecadeOf(value);
  // For example, 0.27 fails 0.1 and 0.2 and returns 0.5, while 7 fails 1, 2 and 5 and falls
  // through to 10.
  for (const double digit : {1.0, 2.0, 5.0}) {
    if (digit * decade.power >= value) return digit * decade.power;
  }
  return 10.0 * decade.power;
}

double CeilSingleDigit(double value) {
  if (!(value > 0.0) || !std::isfinite(value)) return 1.0;
  const Decade decade = DecadeOf(value);
  // The tiny shrink keeps floating-point noise just above an exact digit from rounding up. For
  // example, 300 stays 300, while 310 becomes 400.
  const double digit = std::ceil(decade.mantissa * (1.0 - 1e-12));
  return digit * decade.power;
}

double FloorLeadingDigit(double value) {
  if (!(value > 0.0) || !std::isfinite(value)) return 0.0;
  const Decade decade = DecadeOf(value);
  // The small boost lets a mantissa just below a digit count as that digit. For example, 39.999
  // gives 4.0003, so 40. A mantissa near 10 returns the next decade.
  const double digit = std::floor(decade.mantissa * 1.0001);
  return digit >= 10.0 ? 10.0 * decade.power : digit * decade.power;
}

}  // namespace vireon

#include "core/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Shortest round-trip digits of a finite, non-zero |value| and the power of ten of the first one.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits shortestDigits(float magnitude) {
  char buffer[32];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific).ptr;
  std::string text(buffer, end);
  size_t e = text.find('e');
  Digits out;
  for (char c : text.substr(0, e))
    if (c != '.') out.digits += c;
  out.exponent = std::atoi(text.c_str() + e + 1);
  return out;
}

std::string scientific(const Digits& d) {
  std::string out = d.digits.substr(0, 1);
  if (d.digits.size() > 1) {  // in two steps: GCC 12 warns falsely of overlap on "." + s
    out += '.';
    out += d.digits.substr(1);
  }
  int e = std::abs(d.exponent);
  return out + (d.exponent < 0 ? "E-" : "E+") + (e < 10 ? "0" : "") + std::to_string(e);
}

std::string plain(const Digits& d) {
  int point = d.exponent + 1;  // digits before the decimal point
  if (point <= 0) return "0." + std::string(-point, '0') + d.digits;
  if (point >= static_cast<int>(d.digits.size())) return d.digits + std::string(point - d.digits.size(), '0');
  return d.digits.substr(0, point) + "." + d.digits.substr(point);
}

}  // namespace

std::string FloatText(float value) {
  if (std::isnan(value)) return "NaN";
  std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return sign + "Infinity";
  if (value == 0) return sign + "0";
  Digits d = shortestDigits(std::fabs(value));
  // Plain notation holds up to nine integer digits (more when the digits need them)
  // and down to three zeros after the point.
  int maxDigits = std::max(static_cast<int>(d.digits.size()), 9);
  int point = d.exponent + 1;
  bool useScientific = point > maxDigits || point < -3;
  return sign + (useScientific ? scientific(d) : plain(d));
}

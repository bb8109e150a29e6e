#pragma once
// Reading a script's tokens as numbers: the whole token or nothing.
#include <charconv>
#include <cmath>
#include <string>

namespace dl::scenario {

inline bool parseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Finite numbers only: "inf" and "nan" would carry on into positions and timers.
inline bool parseFloat(const std::string& s, float& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

inline bool parseDouble(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

}  // namespace dl::scenario

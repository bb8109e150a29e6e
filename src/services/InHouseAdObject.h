#pragma once
// One in-house ad as the publisher's ad service sends it: a JSON object whose
// fields are read by name. Absent fields, and fields of another type, stay empty;
// fields the game does not know are ignored.
#include <optional>
#include <string>

struct InHouseAdObject {
  int id = 0;
  std::string title;
  std::string description;
  std::string image;
  std::string urliOS;
  std::string urlAndroid;

  /// The record in `data`, or nothing (with the reason in `error`) when `data` is not a JSON object.
  static std::optional<InHouseAdObject> Parse(const std::string& data, std::string& error);
};

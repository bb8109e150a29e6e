/*
 * Keeps the player's settings through a table of fields, each row holding the functions that read,
 * write, show and step one member of the record. read() starts from the defaults and lets each row
 * replace its own when the store holds an acceptable value; write() sends the whole record back.
 * current() caches the last record and reads again when the store's revision has moved, which is
 * how a save() reaches later callers. The keys and servicesUrl lie outside the table, so names(),
 * describe() and step() don't know them.
 */
#include "platform/settings/Settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <tuple>

#include "platform/Engine.h"
#include "platform/Store.h"

namespace dl {

namespace {

constexpr const char* kPrefix = "dl.settings.";

std::string keyOf(const std::string& name) { return kPrefix + name; }

// One row of the table below: how a setting is read, written, shown and stepped.
struct Field {
  std::string name;
  std::function<void(Settings&, Store&)> read;
  std::function<void(const Settings&, Store&)> write;
  std::function<std::string(const Settings&)> describe;
  std::function<void(Settings&, int)> step;
};

std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

std::string times(float v) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f\u00d7", static_cast<double>(v));
  return text;
}

Field rangedFloat(const char* name, float Settings::*member, float lo, float hi, float by,
                  std::string (*show)(float)) {
  return {name,
          [=](Settings& s, Store& store) {
            // NaN fails both comparisons below, so a missing value leaves the default in place.
            float v = store.getFloat(keyOf(name), std::numeric_limits<float>::quiet_NaN());
            if (v >= lo && v <= hi) s.*member = v;
          },
          [=](const Settings& s, Store& store) { store.setFloat(keyOf(name), s.*member); },
          [=](const Settings& s) { return show(s.*member); },
          // On the steps' grid, whatever was stored between them.
          [=](Settings& s, int d) { s.*member = std::clamp((std::round((s.*member - lo) / by) + d) * by + lo, lo, hi); }};
}

// Steps from the nearest grid value: a field of view of 67, one up, gives (17 + 2) / 5 = 3 whole
// steps, so 65, then 70. The integer division rounds to the nearest only for values at or above
// lo, which the range check in read keeps for stored ones.
Field rangedInt(const char* name, int Settings::*member, int lo, int hi, int by, const char* unit) {
  return {name,
          [=](Settings& s, Store& store) {
            int v = store.getInt(keyOf(name), INT_MIN);
            if (v >= lo && v <= hi) s.*member = v;
          },
          [=](const Settings& s, Store& store) { store.setInt(keyOf(name), s.*member); },
          [=](const Settings& s) { return std::to_string(s.*member) + unit; },
          [=](Settings& s, int d) { s.*member = std::clamp((s.*member - lo + by / 2) / by * by + lo + d * by, lo, hi); }};
}

// The unnamed last parameter only carries a type: choice() passes S{} to pick the int or the text
// overload. A missing int comes back as INT_MIN, which none of the lists here stores.
int storedOr(Store& store, const std::string& key, int) { return store.getInt(key, INT_MIN); }
std::string storedOr(Store& store, const std::string& key, const std::string&) { return store.getString(key, ""); }
void put(Store& store, const std::string& key, int v) { store.setInt(key, v); }
void put(Store& store, const std::string& key, const std::string& v) { store.setString(key, v); }

// A setting with a list of values, each stored as S (an int or a text) and shown by a label.
template <class T, class S>
struct Option {
  T value;
  S stored;
  std::string label;
};

// The order of options matters: stepping follows it, and a member whose value is not in the list
// counts as the first entry when shown, stepped or written.
template <class T, class S>
Field choice(const char* name, T Settings::*member, std::vector<Option<T, S>> options) {
  auto indexOf = [options, member](const Settings& s) {
    for (size_t i = 0; i < options.size(); ++i)
      if (options[i].value == s.*member) return i;
    return size_t{0};
  };
  return {name,
          [=](Settings& s, Store& store) {
            S v = storedOr(store, keyOf(name), S{});
            for (auto& o : options)
              if (o.stored == v) s.*member = o.value;
          },
          [=](const Settings& s, Store& store) { put(store, keyOf(name), options[indexOf(s)].stored); },
          [=](const Settings& s) { return options[indexOf(s)].label; },
          [=](Settings& s, int d) {
            long n = static_cast<long>(options.size());
            // Adding n before the second remainder keeps the index from going negative: of 3
            // options, one down from index 0 is (-1 + 3) % 3 = 2, the last.
            s.*member = options[static_cast<size_t>(((static_cast<long>(indexOf(s)) + d) % n + n) % n)].value;
          }};
}

std::vector<Option<bool, int>> onOff() { return {{false, 0, "Off"}, {true, 1, "On"}}; }

// The stored text has a plain x (1280x720) and the label a multiplication sign; a changed stored
// form would no longer match sizes already saved.
std::vector<Option<WindowSize, std::string>> windowSizes() {
  std::vector<Option<WindowSize, std::string>> out;
  for (WindowSize w : {WindowSize{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}})
    out.push_back({w, std::to_string(w.width) + "x" + std::to_string(w.height),
                   std::to_string(w.width) + " \u00d7 " + std::to_string(w.height)});
  return out;
}

std::vector<Option<int, int>> frameCaps() {
  std::vector<Option<int, int>> out{{0, 0, "No limit"}};
  for (int fps : {30, 60, 120, 144}) out.push_back({fps, fps, std::to_string(fps) + " a second"});
  return out;
}

// Built at the first call and not changed afterwards, so the pointers find() returns stay good.
// The order here is the order of names().
const std::vector<Field>& fields() {
  static const std::vector<Field> table{
      rangedFloat("masterVolume", &Settings::masterVolume, 0, 1, 0.1f, percent),
      rangedFloat("musicVolume", &Settings::musicVolume, 0, 1, 0.1f, percent),
      rangedFloat("effectsVolume", &Settings::effectsVolume, 0, 1, 0.1f, percent),
      rangedFloat("mouseSensitivity", &Settings::mouseSensitivity, 0.25f, 3, 0.25f, times),
      choice<bool, int>("invertLook", &Settings::invertLook, onOff()),
      rangedInt("fieldOfView", &Settings::fieldOfView, 50, 100, 5, "\u00b0"),
      choice<DisplayMode, std::string>("displayMode", &Settings::displayMode,
                                       {{DisplayMode::Windowed, "windowed", "Windowed"},
                                        {DisplayMode::FullScreen, "fullscreen", "Full screen"},
                                        {DisplayMode::Borderless, "borderless", "Borderless"}}),
      choice<WindowSize, std::string>("windowSize", &Settings::windowSize, windowSizes()),
      choice<bool, int>("vsync", &Settings::vsync, onOff()),
      choice<int, int>("frameCap", &Settings::frameCap, frameCaps()),
      choice<Quality, std::string>("quality", &Settings::quality,
                                   {{Quality::Low, kQualityNames[0], "Low"},
                                    {Quality::Medium, kQualityNames[1], "Medium"},
                                    {Quality::High, kQualityNames[2], "High"}}),
      rangedInt("renderScale", &Settings::renderScale, 50, 100, 10, "%"),
      rangedInt("interfaceSize", &Settings::interfaceSize, 75, 100, 5, "%"),
      // 1 for on was the setting's meaning before it had three choices.
      choice<TouchControls, int>("touchControls", &Settings::touchControls,
                                 {{TouchControls::Automatic, 0, "Automatic"},
                                  {TouchControls::On, 1, "On"},
                                  {TouchControls::Off, 2, "Off"}}),
  };
  return table;
}

const Field* find(const std::string& name) {
  for (const Field& f : fields())
    if (f.name == name) return &f;
  return nullptr;
}

const std::string kKeysKey = keyOf("keys");
const std::string kServicesUrlKey = keyOf("servicesUrl");

}  // namespace

Settings Settings::read(Store& store) {
  Settings s;
  for (const Field& f : fields()) f.read(s, store);
  s.keys = KeyMap::fromText(store.getString(kKeysKey, ""));
  s.servicesUrl = store.getString(kServicesUrlKey, "");
  return s;
}

void Settings::write(Store& store) const {
  for (const Field& f : fields()) f.write(*this, store);
  store.setString(kKeysKey, keys.toText());
  store.setString(kServicesUrlKey, servicesUrl);
}

void Settings::reset(Store& store) { Settings{}.write(store); }

// The reference is to the one cached record, which a later call may overwrite, so a caller who
// wants to change something copies it first. Without an engine the defaults go in and the revision
// goes back to 0, which drops what an earlier engine's store gave.
const Settings& Settings::current() {
  static Settings cached;
  static unsigned long readAt = 0;
  if (!Engine::exists()) {
    cached = {};
    readAt = 0;
    return cached;
  }
  Store& store = Engine::current().store();
  if (store.revision() != readAt) {
    cached = read(store);
    readAt = store.revision();
  }
  return cached;
}

// Writes every setting, not just a changed one, so start from a copy of current(); a fresh record
// would put the rest back to defaults. Without an engine nothing is kept.
void Settings::save(const Settings& settings) {
  if (Engine::exists()) settings.write(Engine::current().store());
}

bool Settings::qualityChosen(Store& store) { return !store.getString(keyOf("quality"), "").empty(); }

std::vector<std::string> Settings::names() {
  std::vector<std::string> out;
  for (const Field& f : fields()) out.push_back(f.name);
  return out;
}

std::string Settings::describe(const std::string& name) const {
  const Field* f = find(name);
  return f ? f->describe(*this) : "";
}

// True means the name is known, not that the value moved: a number already at its end stays there
// and still returns true.
bool Settings::step(const std::string& name, int direction) {
  const Field* f = find(name);
  if (f) f->step(*this, direction);
  return f != nullptr;
}

}  // namespace dl

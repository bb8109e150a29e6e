/*
 * Finds assets by name, with one map per kind. A hit returns the pointer stored earlier; a miss
 * goes through file() for a path, builds the entry and stores it. Entries sit behind unique_ptr
 * and are not erased, so a returned pointer holds for as long as this object lives. A failed
 * lookup stores nothing, so the next call with that name tries again.
 */
#include "platform/Resources.h"

#include "platform/BoundedInput.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/SceneLoader.h"
#include "platform/render/Model.h"

namespace dl {

// A settings asset is a page of values; far longer means a wrong file.
constexpr size_t kMaxSettingsBytes = size_t{1} << 20;

Resources::Resources(std::filesystem::path assetsRoot) : root_(std::move(assetsRoot)) {}
// Defined here because the header only declares Object and Model, and destroying the maps needs
// their full types.
Resources::~Resources() = default;

// Names come from scene data and game code; they never leave the resources folder.
std::filesystem::path Resources::file(const std::string& name, const char* extension, const char* folder) const {
  std::filesystem::path rel(name + extension);
  // An empty path means the name was refused; callers test for it before touching the disk.
  if (name.empty() || rel.is_absolute()) return {};
  // Compares whole path parts, so "a..b" passes while "a/../b" is refused.
  for (auto& part : rel)
    if (part == "..") return {};
  return root_ / folder / rel;
}

Object* Resources::loadTemplate(const std::string& name) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
  auto path = file(name, ".json");
  if (path.empty() || !std::filesystem::exists(path)) {
    Log::write("No template named " + name);
    return nullptr;
  }
  try {
    auto root = SceneLoader::loadTemplate(path, *this);
    return (templates_[name] = std::move(root)).get();
  } catch (const SceneError& e) {
    Log::write(e.what());
    return nullptr;
  }
}

template <typename T>
static const T* named(std::map<std::string, std::unique_ptr<T>>& cache, const std::string& name,
                      const std::filesystem::path& path) {
  if (auto it = cache.find(name); it != cache.end()) return it->second.get();
  if (path.empty() || !std::filesystem::exists(path)) return nullptr;
  // Only the name and path are recorded; the file is not opened here.
  return (cache[name] = std::make_unique<T>(T{name, path})).get();
}

const Picture* Resources::picture(const std::string& name) { return named(pictures_, name, file(name, ".png")); }

const AudioClip* Resources::clip(const std::string& name) { return named(clips_, name, file(name, ".wav")); }

const Model* Resources::model(const std::string& name) {
  if (auto it = models_.find(name); it != models_.end()) return it->second.get();
  auto path = file(name, ".glb", "models");
  if (path.empty()) throw ModelError("no model may be named " + name);
  // The right side runs first, so a load that throws leaves no empty entry behind.
  return (models_[name] = std::make_unique<Model>(Model::load(name, path))).get();
}

const nlohmann::json* Resources::settings(const std::string& name) {
  if (auto it = settings_.find(name); it != settings_.end()) return it->second.get();
  auto path = file(name, ".json");
  if (path.empty() || !std::filesystem::exists(path)) return nullptr;
  std::string error;
  std::optional<std::string> text = readBoundedFile(path, kMaxSettingsBytes, error);
  if (!text || lineNestedTooDeep(*text)) {
    Log::warning(path.string() + ": " + (text ? "nests deeper than " + std::to_string(kMaxJsonDepth) + " levels" : error));
    return nullptr;
  }
  try {
    auto doc = nlohmann::json::parse(*text);
    // The order matters: indexing a non-object throws, and indexing a missing key would insert a
    // null.
    if (!doc.is_object() || !doc.contains("settings") || !doc["settings"].is_object()) {
      Log::write(path.string() + ": a settings asset holds one \"settings\" object");
      return nullptr;
    }
    // Copies the inner object alone; the rest of the document is dropped.
    return (settings_[name] = std::make_unique<nlohmann::json>(doc["settings"])).get();
  } catch (const nlohmann::json::exception& e) {
    Log::write(path.string() + ": does not parse: " + e.what());
    return nullptr;
  }
}

}  // namespace dl

#pragma once
// Resources loaded by name from the assets folder: object templates
// ("resources/<name>.json"), pictures ("resources/<name>.png"), audio clips
// ("resources/<name>.wav"), settings assets ("resources/<name>.json" holding
// "settings") and models ("models/<name>.glb"). Each is loaded once and kept for
// the engine's life.
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace dl {

class Object;
class Model;

struct Picture {
  std::string name;
  std::filesystem::path file;
};

struct AudioClip {
  std::string name;
  std::filesystem::path file;
};

class Resources {
 public:
  explicit Resources(std::filesystem::path assetsRoot);
  ~Resources();

  const std::filesystem::path& root() const { return root_; }
  /// The template's root object (never in a scene: copy it with Engine::instantiate), or null.
  Object* loadTemplate(const std::string& name);
  const Picture* picture(const std::string& name);
  const AudioClip* clip(const std::string& name);
  /// The "settings" object of a settings asset, or null.
  const nlohmann::json* settings(const std::string& name);
  /// The model, read on first use; throws ModelError naming the file when it is missing or malformed.
  const Model* model(const std::string& name);

 private:
  std::filesystem::path file(const std::string& name, const char* extension, const char* folder = "resources") const;

  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<Object>> templates_;
  std::map<std::string, std::unique_ptr<Picture>> pictures_;
  std::map<std::string, std::unique_ptr<AudioClip>> clips_;
  std::map<std::string, std::unique_ptr<nlohmann::json>> settings_;
  std::map<std::string, std::unique_ptr<Model>> models_;
};

}  // namespace dl

/*
 * Builds object trees from JSON in two passes. The first parses a file and its includes, creates
 * the objects and components, and sets aside the overrides and component fields. The second,
 * resolve(), applies the overrides and then reads the fields, so a field can refer to an object
 * declared later or in another file. One Builder serves one load, and its counters span the file
 * and all it includes. Refused input throws at once, and the unfinished tree goes away with the
 * Builder.
 */
#include "platform/SceneLoader.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/BoundedInput.h"
#include "platform/Reflection.h"
#include "platform/Resources.h"

namespace dl {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// A scene and everything it includes, together: far more than any scene the game ships
// (the largest is about 500 kB with its includes, 600 objects and 1,200 components), and
// little enough that reading and building it stays within a few hundred megabytes.
constexpr size_t kMaxSceneBytes = size_t{4} << 20;
// The largest accepted counts: the 64th file is still read, the 65th throws.
constexpr int kMaxSceneFiles = 64;
constexpr size_t kMaxSceneObjects = 20'000;
constexpr size_t kMaxSceneComponents = 50'000;

// Values point into the parsed documents, which the builder keeps until it is done.
struct PendingFields {
  Component* component;
  const ClassInfo* info;
  const json* fields;
  // The file, object and component worded for error messages, kept because the fields are read
  // after that context is gone.
  std::string where;
  bool ownEntry = false;  // the component's entry in its object, which also holds "type" and "enabled"
};

// Keys of a component's entry that are not fields.
bool isComponentKey(const std::string& key) { return key == "type" || key == "enabled"; }

// Absolute, with links and ".." resolved as far as the path exists.
fs::path normal(const fs::path& path) {
  std::error_code ec;
  fs::path out = fs::weakly_canonical(path, ec);
  // If the file system reports an error, the path is tidied as text only and links are not
  // followed.
  return ec ? fs::absolute(path).lexically_normal() : out;
}

// Whether `path` (already normal) lies inside `folder`.
bool isInside(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_relative(folder);
  // Inside "/a/b", "/a/b/c" gives "c" and passes, while "/a/x" gives "../x" and fails. The folder
  // itself gives "." and counts as inside. An empty result means that no relative path exists.
  return !relative.empty() && *relative.begin() != "..";
}

// A key outside these sets is an error, so a new key must be added here as well as where it is
// read.
const std::set<std::string> kObjectKeys{"name", "tag", "layer", "active", "position", "rotation", "scale",
                                        "components", "children"};
// No name, tag, layer or children: an override adjusts an existing object but cannot rename it or
// add to its tree.
const std::set<std::string> kOverrideKeys{"object", "active", "position", "rotation", "scale", "components"};

// Also serves as the resolver that fields use to turn names into pointers. Roots, pending work and
// counters pile up in it, so it must not be reused for a second load.
class Builder : public ReferenceResolver {
 public:
  explicit Builder(Resources& resources) : resources_(resources) {}

  Object* object(const std::string& path) override {
    // An "@" name yields the shared template owned by Resources, not a copy. Other paths are
    // searched in roots_, since no Scene exists yet; the first root with a matching name decides,
    // even if the child is not found under it.
    if (path.starts_with('@')) return resources_.loadTemplate(path.substr(1));
    size_t start = path.starts_with('/') ? 1 : 0;
    size_t slash = path.find('/', start);
    std::string rootName = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    for (auto& r : roots_)
      if (r->name == rootName) return slash == std::string::npos ? r.get() : r->find(path.substr(slash + 1));
    return nullptr;
  }
  const Picture* picture(const std::string& name) override { return resources_.picture(name); }
  const AudioClip* clip(const std::string& name) override { return resources_.clip(name); }
  const Model* model(const std::string& name) override { return resources_.model(name); }

  const json& parse(const fs::path& file) {
    if (++filesRead_ > kMaxSceneFiles)
      throw SceneError(file.string() + ": a scene reads at most " + std::to_string(kMaxSceneFiles) +
                       " files with its includes");
    std::string error;
    // Each file may use only what the earlier ones left: after 3 MiB, the next may hold 1 MiB.
    std::optional<std::string> text = readBoundedFile(file, kMaxSceneBytes - bytesRead_, error);
    if (!text)
      throw SceneError(file.string() + ": " + error +
                       (bytesRead_ ? " (what is left of the " + std::to_string(kMaxSceneBytes) +
                                         " bytes a scene reads with its includes)"
                                   : std::string()));
    bytesRead_ += text->size();
    // Zero means the nesting is within the limit. This runs on the raw text, before a document is
    // built from it.
    if (int line = lineNestedTooDeep(*text))
      throw SceneError(file.string() + ": nests deeper than " + std::to_string(kMaxJsonDepth) + " levels (line " +
                       std::to_string(line) + ")");
    try {
      // Each document has its own allocation, so the returned reference and the pointers into it
      // survive docs_ growing as includes are read.
      return *docs_.emplace_back(std::make_unique<json>(json::parse(*text)));
    } catch (const json::exception& e) {
      throw SceneError(file.string() + ": does not parse: " + e.what());
    }
  }

  // Included files stay inside `root`: the assets folder, or the folder of a scene
  // file given from outside it.
  void readSceneFile(const fs::path& file, const fs::path& root) {
    const fs::path canonical = normal(file);
    // open_ holds the chain of files being read now, not every file read so far. A file that leads
    // back to itself is refused, but two siblings may include the same file, and its objects are
    // then made twice.
    if (std::find(open_.begin(), open_.end(), canonical) != open_.end())
      throw SceneError(file.string() + ": includes itself");
    open_.push_back(canonical);
    const json& doc = parse(file);
    if (!doc.is_object()) throw SceneError(file.string() + ": a scene file holds one JSON object");
    for (auto& [key, _] : doc.items())
      if (key != "include" && key != "objects" && key != "overrides")
        throw SceneError(file.string() + ": unknown key \"" + key + "\"");
    // Includes go first, so their roots precede this file's own and their overrides are applied
    // earlier. Where both override the same position, the including file's value stands.
    for (auto& inc : list(doc, "include", file.string())) readSceneFile(included(file, inc, root), root);
    for (auto& o : list(doc, "objects", file.string())) roots_.push_back(readObject(o, "", file.string()));
    for (auto& o : list(doc, "overrides", file.string())) overrides_.push_back({&o, file.string()});
    open_.pop_back();
  }

  static fs::path included(const fs::path& file, const json& inc, const fs::path& root) {
    if (!inc.is_string()) throw SceneError(file.string() + ": \"include\" lists file names, found " + inc.dump());
    const fs::path name = inc.get<std::string>();
    if (name.is_absolute() || name.has_root_name())
      throw SceneError(file.string() + ": include " + inc.dump() + " must be relative to the including file");
    // Judged by where the path leads, not by its spelling. With root "/assets" and file
    // "/assets/scenes/a.json", "../parts/b.json" is accepted and "../../b.json" is refused.
    if (!isInside(normal(file.parent_path() / name), root))
      throw SceneError(file.string() + ": include " + inc.dump() + " leads outside " + root.string());
    return file.parent_path() / name;
  }

  std::unique_ptr<Object> readTemplateFile(const fs::path& file) {
    const json& doc = parse(file);
    if (!doc.is_object() || !doc.contains("object"))
      throw SceneError(file.string() + ": a template file holds one \"object\"");
    roots_.push_back(readObject(doc["object"], "", file.string()));
    // Must run before the root is moved out, because object() searches roots_ for the paths that
    // fields name.
    resolve();
    return std::move(roots_.front());
  }

  void resolve() {
    // Overrides append their fields to pending_ behind those of the objects, so for the same field
    // the override's value is read last.
    for (auto& [o, file] : overrides_) applyOverride(*o, file);
    // A template named by a field is loaded by a Builder of its own, so pending_ does not grow
    // during this loop.
    for (auto& p : pending_) readFields(p);
  }

  std::vector<std::unique_ptr<Object>>& roots() { return roots_; }

 private:
  static const json& list(const json& doc, const char* key, const std::string& where) {
    // Static, so that a reference to it can be returned; a missing key then simply loops zero
    // times.
    static const json kNone = json::array();
    auto it = doc.find(key);
    if (it == doc.end()) return kNone;
    if (!it->is_array()) throw SceneError(where + ": \"" + key + "\" must be a list");
    return *it;
  }

  template <typename T>
  static T get(const json& j, const char* key, const std::string& where, T fallback) {
    // Only an absent key gets the fallback; a null value counts as present and is refused as the
    // wrong type.
    if (!j.contains(key)) return fallback;
    try {
      return j[key].get<T>();
    } catch (const json::exception&) {
      throw SceneError(where + ": \"" + key + "\" has the wrong type: " + j[key].dump());
    }
  }

  static int integer(const json& j, const char* key, const std::string& where, int fallback) {
    if (!j.contains(key)) return fallback;
    int i = 0;
    if (!j[key].is_number()) throw SceneError(where + ": \"" + key + "\" has the wrong type: " + j[key].dump());
    // The library's own conversion to int would quietly cut 2.5 to 2, so the check is made here.
    if (!jsonToInt(j[key], i))
      throw SceneError(where + ": \"" + key + "\" must be a whole number that fits a 32-bit int, found " +
                       j[key].dump());
    return i;
  }

  static Vec3 vec(const json& j, const char* key, const std::string& where, Vec3 fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j[key];
    Vec3 out;
    // The size is tested before the elements are indexed, as reading past the end of a const array
    // is undefined.
    if (!v.is_array() || v.size() != 3 || !jsonToFloat(v[0], out.x) || !jsonToFloat(v[1], out.y) ||
        !jsonToFloat(v[2], out.z))
      throw SceneError(where + ": \"" + key + "\" must be [x, y, z] of finite numbers, found " + v.dump());
    return out;
  }

  // Shared by new objects and overrides: a key that is absent leaves the object's present value
  // alone.
  static void place(Object& o, const json& j, const std::string& where) {
    if (j.contains("active")) o.setActive(get<bool>(j, "active", where, true));
    o.setLocalPosition(vec(j, "position", where, o.localPosition()));
    // Written only when given, because the fallback is zero and would wipe the rotation an
    // overridden object already has.
    if (j.contains("rotation")) o.setLocalEulerAngles(vec(j, "rotation", where, {}));
    o.setLocalScale(vec(j, "scale", where, o.localScale()));
  }

  std::unique_ptr<Object> readObject(const json& j, const std::string& parentPath, const std::string& file) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
      throw SceneError(file + ": an object under " + (parentPath.empty() ? "/" : parentPath) +
                       " has no \"name\"");
    // A child "Wheel" of root "Car" gets "/Car/Wheel", the same form that overrides and fields use
    // to name it.
    std::string path = parentPath + "/" + j["name"].get<std::string>();
    std::string where = file + ": object " + path;
    for (auto& [key, _] : j.items())
      if (!kObjectKeys.count(key)) throw SceneError(where + ": unknown key \"" + key + "\"");
    // Counted before the object is made, so the one over the limit is never built.
    if (++objectsMade_ > kMaxSceneObjects)
      throw SceneError(where + ": a scene makes at most " + std::to_string(kMaxSceneObjects) + " objects");
    auto o = std::make_unique<Object>(j["name"].get<std::string>());
    o->tag = get<std::string>(j, "tag", where, "Untagged");
    o->layer = integer(j, "layer", where, 0);
    place(*o, j, where);
    for (auto& c : list(j, "components", where)) readComponent(*o, c, where);
    for (auto& c : list(j, "children", where)) o->adoptChild(readObject(c, path, file));
    return o;
  }

  void readComponent(Object& o, const json& c, const std::string& where) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      throw SceneError(where + ": a component has no \"type\"");
    std::string type = c["type"].get<std::string>();
    const ClassInfo* info = Reflection::find(type);
    // A class that has no create function cannot be made from a file and is reported like an
    // unknown one.
    if (!info || !info->create) throw SceneError(where + ", component " + type + ": unknown class");
    if (++componentsMade_ > kMaxSceneComponents)
      throw SceneError(where + ", component " + type + ": a scene makes at most " +
                       std::to_string(kMaxSceneComponents) + " components");
    Component* comp = o.addComponent(info->create());
    if (c.contains("enabled")) comp->setEnabled(get<bool>(c, "enabled", where + ", component " + type, true));
    // The whole entry is set aside; the final true tells readFields() to skip its "type" and
    // "enabled" keys.
    pending_.push_back({comp, info, &c, where + ", component " + type, true});
  }

  void applyOverride(const json& j, const std::string& file) {
    std::string path = get<std::string>(j, "object", file + ": an override", "");
    std::string where = file + ": override of " + path;
    for (auto& [key, _] : j.items())
      if (!kOverrideKeys.count(key)) throw SceneError(where + ": unknown key \"" + key + "\"");
    Object* o = object(path);
    // A template is shared by all who load it, so an override may not change it.
    if (!o || path.starts_with('@')) throw SceneError(where + ": no such object");
    place(*o, j, where);
    if (!j.contains("components")) return;
    for (auto& [type, fields] : j["components"].items()) {
      const ClassInfo* info = Reflection::find(type);
      Component* target = nullptr;
      if (info)
        for (auto& c : o->components())
          if (info->isInstance(*c)) {
            // The first match wins; with two components of the class, the second cannot be reached
            // by an override.
            target = c.get();
            break;
          }
      if (!target) throw SceneError(where + ", component " + type + ": the object has no such component");
      // Fields are checked against the found component's own class info, not that of the class
      // named in the key. ownEntry stays false, so "enabled" here is looked up as an ordinary
      // field.
      pending_.push_back({target, Reflection::of(*target), &fields, where + ", component " + type});
    }
  }

  void readFields(const PendingFields& p) {
    if (!p.fields->is_object()) throw SceneError(p.where + ": fields must be an object");
    for (auto& [name, value] : p.fields->items()) {
      if (p.ownEntry && isComponentKey(name)) continue;
      const FieldInfo* f = p.info->field(name);
      if (!f) throw SceneError(p.where + ", field " + name + ": unknown field");
      try {
        // Passing the builder lets a value that names an object or asset be resolved through the
        // methods above.
        f->read(*p.component, value, *this);
      } catch (const FieldError& e) {
        throw SceneError(p.where + ", field " + name + ": " + e.what());
      }
    }
  }

  Resources& resources_;
  // Owns the trees until they are moved to a scene or to the template's caller.
  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<PendingFields> pending_;
  std::vector<std::pair<const json*, std::string>> overrides_;
  std::vector<fs::path> open_;
  std::vector<std::unique_ptr<json>> docs_;
  size_t bytesRead_ = 0;
  int filesRead_ = 0;
  size_t objectsMade_ = 0;
  size_t componentsMade_ = 0;
};

// The assets folder for the game's scenes; the file's own folder for one from elsewhere.
fs::path includeRoot(const fs::path& file, const fs::path& assets) {
  // Both paths are normalised first, so a link in either does not spoil the comparison. With
  // assets in "/game/assets", a scene below it gets that folder, while "/tmp/t/a.json" gets
  // "/tmp/t".
  const fs::path canonicalAssets = normal(assets);
  const fs::path canonicalFile = normal(file);
  return isInside(canonicalFile, canonicalAssets) ? canonicalAssets : canonicalFile.parent_path();
}

}  // namespace

std::unique_ptr<Scene> SceneLoader::loadScene(const fs::path& file, int buildIndex, Resources& resources) {
  Builder b(resources);
  b.readSceneFile(file, includeRoot(file, resources.root()));
  // Runs while the builder still holds the roots, which path lookups need. The scene is not yet
  // marked loaded, so addRoot() does not propagate activity.
  b.resolve();
  auto scene = std::make_unique<Scene>(buildIndex, file);
  for (auto& r : b.roots()) scene->addRoot(std::move(r));
  return scene;
}

// The caller owns the returned tree, which belongs to no scene. The limits are counted afresh for
// each template.
std::unique_ptr<Object> SceneLoader::loadTemplate(const fs::path& file, Resources& resources) {
  Builder b(resources);
  return b.readTemplateFile(file);
}

}  // namespace dl

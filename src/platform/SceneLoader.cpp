/*
 * Builds object trees from JSON in two passes. The first reads the files, creates objects and
 * components, and queues overrides and raw field values; the second, resolve(), applies the
 * overrides and then reads the queued fields. Fields wait because they may refer to objects that
 * come later in the file or in another included file. A Builder holds the state of one load and is
 * used once; a SceneError destroys it along with the objects it still owns.
 */
#include "platform/SceneLoader.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/Reflection.h"
#include "platform/Resources.h"

namespace dl {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Field values waiting for the second pass. The component pointer stays valid because the object
// trees in roots_ own the components until resolve() is done.
struct PendingFields {
  Component* component;
  const ClassInfo* info;
  json fields;
  std::string where;
};

const std::set<std::string> kObjectKeys{"name", "tag", "layer", "active", "position", "rotation", "scale",
                                        "components", "children"};
const std::set<std::string> kOverrideKeys{"object", "active", "position", "rotation", "scale", "components"};

class Builder : public ReferenceResolver {
 public:
  explicit Builder(Resources& resources) : resources_(resources) {}

  // Resolves a reference: "@Car" is the template "Car" from Resources, and other text is a path
  // among the roots read so far. The first root with the right name decides, even if a later one
  // of the same name has the wanted child.
  Object* object(const std::string& path) override {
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

  json parse(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw SceneError(file.string() + ": cannot be read");
    try {
      return json::parse(in);
    } catch (const json::exception& e) {
      throw SceneError(file.string() + ": does not parse: " + e.what());
    }
  }

  void readSceneFile(const fs::path& file) {
    // open_ holds the chain of files now being read, not those already finished. So a file that
    // includes itself through another is refused, while two files may both include a third, whose
    // objects are then added twice.
    if (std::find(open_.begin(), open_.end(), file) != open_.end())
      throw SceneError(file.string() + ": includes itself");
    open_.push_back(file);
    json doc = parse(file);
    if (!doc.is_object()) throw SceneError(file.string() + ": a scene file holds one JSON object");
    for (auto& [key, _] : doc.items())
      if (key != "include" && key != "objects" && key != "overrides")
        throw SceneError(file.string() + ": unknown key \"" + key + "\"");
    // Includes are read before this file's own lists, so their roots come first and their
    // overrides are applied first. If a part moves an object to [1, 0, 0] and this file moves it
    // to [2, 0, 0], it ends at [2, 0, 0].
    for (auto& inc : list(doc, "include", file.string())) {
      if (!inc.is_string()) throw SceneError(file.string() + ": \"include\" lists file names, found " + inc.dump());
      readSceneFile(file.parent_path() / inc.get<std::string>());
    }
    for (auto& o : list(doc, "objects", file.string())) roots_.push_back(readObject(o, "", file.string()));
    for (auto& o : list(doc, "overrides", file.string())) overrides_.push_back({o, file.string()});
    open_.pop_back();
  }

  std::unique_ptr<Object> readTemplateFile(const fs::path& file) {
    json doc = parse(file);
    if (!doc.is_object() || !doc.contains("object"))
      throw SceneError(file.string() + ": a template file holds one \"object\"");
    roots_.push_back(readObject(doc["object"], "", file.string()));
    // Must come before the root is moved out, since paths in the fields are looked up through
    // roots_. They can reach only this template's own objects, or other templates by "@".
    resolve();
    return std::move(roots_.front());
  }

  void resolve() {
    // Overrides add their fields to the end of pending_, behind those of the components. A field
    // given as 5 on the component and 8 in an override is read twice and ends as 8.
    for (auto& [o, file] : overrides_) applyOverride(o, file);
    for (auto& p : pending_) readFields(p);
  }

  std::vector<std::unique_ptr<Object>>& roots() { return roots_; }

 private:
  // A missing key counts as an empty list; a key with any other type than a list is an error.
  static json list(const json& doc, const char* key, const std::string& where) {
    if (!doc.contains(key)) return json::array();
    if (!doc[key].is_array()) throw SceneError(where + ": \"" + key + "\" must be a list");
    return doc[key];
  }

  template <typename T>
  static T get(const json& j, const char* key, const std::string& where, T fallback) {
    if (!j.contains(key)) return fallback;
    try {
      return j[key].get<T>();
    } catch (const json::exception&) {
      throw SceneError(where + ": \"" + key + "\" has the wrong type: " + j[key].dump());
    }
  }

  static Vec3 vec(const json& j, const char* key, const std::string& where, Vec3 fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
      throw SceneError(where + ": \"" + key + "\" must be [x, y, z], found " + v.dump());
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  }

  // Used for new objects and for overrides alike. Missing keys keep what the object has now, so an
  // override with only "position" leaves rotation, scale and the active flag alone.
  static void place(Object& o, const json& j, const std::string& where) {
    if (j.contains("active")) o.setActive(get<bool>(j, "active", where, true));
    o.setLocalPosition(vec(j, "position", where, o.localPosition()));
    if (j.contains("rotation")) o.setLocalEulerAngles(vec(j, "rotation", where, {}));
    o.setLocalScale(vec(j, "scale", where, o.localScale()));
  }

  std::unique_ptr<Object> readObject(const json& j, const std::string& parentPath, const std::string& file) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
      throw SceneError(file + ": an object under " + (parentPath.empty() ? "/" : parentPath) +
                       " has no \"name\"");
    // The path serves error messages: a child "Wheel" of the root "Car" is reported as
    // "/Car/Wheel".
    std::string path = parentPath + "/" + j["name"].get<std::string>();
    std::string where = file + ": object " + path;
    for (auto& [key, _] : j.items())
      if (!kObjectKeys.count(key)) throw SceneError(where + ": unknown key \"" + key + "\"");
    auto o = std::make_unique<Object>(j["name"].get<std::string>());
    o->tag = get<std::string>(j, "tag", where, "Untagged");
    o->layer = get<int>(j, "layer", where, 0);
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
    if (!info || !info->create) throw SceneError(where + ", component " + type + ": unknown class");
    Component* comp = o.addComponent(info->create());
    // Works on a copy without "type" and "enabled", because readFields takes each key that is left
    // for a field name and refuses unknown ones.
    json fields = c;
    fields.erase("type");
    if (fields.contains("enabled")) {
      comp->setEnabled(get<bool>(fields, "enabled", where + ", component " + type, true));
      fields.erase("enabled");
    }
    pending_.push_back({comp, info, fields, where + ", component " + type});
  }

  void applyOverride(const json& j, const std::string& file) {
    std::string path = get<std::string>(j, "object", file + ": an override", "");
    std::string where = file + ": override of " + path;
    for (auto& [key, _] : j.items())
      if (!kOverrideKeys.count(key)) throw SceneError(where + ": unknown key \"" + key + "\"");
    Object* o = object(path);
    // A template is refused here because Resources shares one cached object among all its users,
    // and an override would change it for them too.
    if (!o || path.starts_with('@')) throw SceneError(where + ": no such object");
    place(*o, j, where);
    if (!j.contains("components")) return;
    for (auto& [type, fields] : j["components"].items()) {
      const ClassInfo* info = Reflection::find(type);
      Component* target = nullptr;
      // Takes the first component that matches; further ones of the same class on this object
      // cannot be reached by an override.
      if (info)
        for (auto& c : o->components())
          if (info->isInstance(*c)) {
            target = c.get();
            break;
          }
      if (!target) throw SceneError(where + ", component " + type + ": the object has no such component");
      // The fields are looked up in the class of the component found, which need not be the class
      // named in the file.
      pending_.push_back({target, Reflection::of(*target), fields, where + ", component " + type});
    }
  }

  void readFields(const PendingFields& p) {
    if (!p.fields.is_object()) throw SceneError(p.where + ": fields must be an object");
    for (auto& [name, value] : p.fields.items()) {
      const FieldInfo* f = p.info->field(name);
      if (!f) throw SceneError(p.where + ", field " + name + ": unknown field");
      try {
        // The Builder passes itself as the resolver, so references in the value end up in
        // object(), picture() or clip(). A FieldError gains the file, object, component and field
        // on its way out.
        f->read(*p.component, value, *this);
      } catch (const FieldError& e) {
        throw SceneError(p.where + ", field " + name + ": " + e.what());
      }
    }
  }

  Resources& resources_;
  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<PendingFields> pending_;
  std::vector<std::pair<json, std::string>> overrides_;
  std::vector<fs::path> open_;
};

}  // namespace

std::unique_ptr<Scene> SceneLoader::loadScene(const fs::path& file, int buildIndex, Resources& resources) {
  Builder b(resources);
  b.readSceneFile(file);
  b.resolve();
  auto scene = std::make_unique<Scene>(buildIndex, file);
  // A new Scene is not loaded yet, so addRoot attaches the roots without activating them.
  for (auto& r : b.roots()) scene->addRoot(std::move(r));
  return scene;
}

std::unique_ptr<Object> SceneLoader::loadTemplate(const fs::path& file, Resources& resources) {
  Builder b(resources);
  return b.readTemplateFile(file);
}

}  // namespace dl

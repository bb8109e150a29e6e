#pragma once
// Reads scenes and object templates from JSON files. Everything is checked before
// anything runs: a file that does not parse, names an unknown class, field or
// object, or gives a value of the wrong type is refused with one SceneError that
// names the file, the object, the component and the field.
//
// Bounded input: a file must be a regular file nesting at most 100 levels of JSON; a
// scene reads at most 4 MB and 64 files with all it includes, and makes at most
// 20,000 objects and 50,000 components; numbers must be finite and fit their field; an
// include names a file relative to the including one that stays inside the assets
// folder (or, for a scene file from elsewhere, inside that file's folder).
//
// Scene file:
//   { "include": ["part.json", ...],          files whose "objects" join this scene
//     "objects": [ OBJECT, ... ],
//     "overrides": [ { "object": "/Path", "active": false, "position": [x, y, z],
//                      "components": { "Class": { "field": value } } } ] }
// OBJECT:
//   { "name": "Car", "tag": "Car", "layer": 0, "active": true,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//     "components": [ { "type": "Class", "enabled": true, "field": value, ... } ],
//     "children": [ OBJECT, ... ] }
// A template file holds one "object".
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "platform/Scene.h"

namespace dl {

class Resources;

struct SceneError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SceneLoader {
 public:
  static std::unique_ptr<Scene> loadScene(const std::filesystem::path& file, int buildIndex, Resources& resources);
  static std::unique_ptr<Object> loadTemplate(const std::filesystem::path& file, Resources& resources);
};

}  // namespace dl

#pragma once
// Pictures as OpenGL textures for ImGui, read from their PNG files on first use
// and kept while the window lives; a picture that is pointed at another file is
// read again.
#include <filesystem>
#include <map>

namespace dl {

struct Picture;

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// The picture's texture, or 0 when its file cannot be read (logged once).
  unsigned texture(const Picture& picture);

 private:
  struct Loaded {
    std::filesystem::path file;
    unsigned texture = 0;
  };
  std::map<const Picture*, Loaded> textures_;
};

}  // namespace dl

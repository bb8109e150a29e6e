#pragma once
// Pictures as OpenGL textures for ImGui, read from their PNG files on first use
// and kept while the window lives.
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
  std::map<const Picture*, unsigned> textures_;
};

}  // namespace dl

/*
 * Loads a picture's file into an OpenGL texture the first time it is asked for and hands out the
 * same texture until the file path changes. The calls, the destructor included, need the OpenGL
 * context to be current.
 */
#include "platform/window/TextureCache.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace dl {

namespace {
unsigned upload(const Picture& picture) {
  int width = 0, height = 0, channels = 0;
  // Four channels are forced to match the GL_RGBA upload below, whatever the file holds.
  unsigned char* pixels = stbi_load(picture.file.string().c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    Log::write("Cannot show picture " + picture.name + ": " + stbi_failure_reason());
    return 0;
  }
  unsigned texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // No mipmaps are made, and the default minifying filter would need them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // OpenGL has its own copy by now.
  stbi_image_free(pixels);
  return texture;
}
}  // namespace

TextureCache::~TextureCache() {
  for (auto& [picture, loaded] : textures_)
    if (loaded.texture) glDeleteTextures(1, &loaded.texture);
}

unsigned TextureCache::texture(const Picture& picture) {
  auto it = textures_.find(&picture);
  // A failed load is kept as 0 too, so a bad file is not tried again on each frame.
  if (it != textures_.end() && it->second.file == picture.file) return it->second.texture;
  if (it != textures_.end() && it->second.texture) glDeleteTextures(1, &it->second.texture);
  Loaded& loaded = textures_[&picture];
  loaded = {picture.file, upload(picture)};
  return loaded.texture;
}

}  // namespace dl

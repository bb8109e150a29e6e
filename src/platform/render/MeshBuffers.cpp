/*
 * Puts shapes, model primitives and textures into GL objects and draws instanced copies of them.
 * Shapes are uploaded by the constructor; models and pictures on first request, then found again
 * by their address, so that object must stay alive and in place. Vertex layouts are recorded once
 * in each mesh's vertex array, while draw() points the instance attributes at the wanted part of
 * the shared buffer on each call. Whoever made that buffer still owns it.
 */
#include "platform/render/MeshBuffers.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <cstddef>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace dl {

namespace {

constexpr unsigned kColourAttribute = 8, kUvAttribute = 9;

// Returns with the vertex array and the vertex buffer still bound, because the attribute() calls
// that follow record into the one and read from the other. The index buffer's binding is stored in
// the vertex array itself.
template <typename Vertex, typename Index>
GpuMesh build(const std::vector<Vertex>& vertices, const std::vector<Index>& indices) {
  GpuMesh m;
  m.indexCount = static_cast<int>(indices.size());
  m.wideIndices = sizeof(Index) == 4;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &m.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(Index)), indices.data(),
               GL_STATIC_DRAW);
  return m;
}

void attribute(unsigned index, int size, size_t stride, size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), reinterpret_cast<void*>(offset));
}

// The instance attributes: read once a drawn copy, from the shared buffer.
void instanceAttributes() {
  // Attributes 3 to 5 are the matrix rows, 6 the colour and 7 the stretch. Their pointers are left
  // to draw(), which knows the first instance.
  for (unsigned a = 3; a <= 7; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
}

GpuMesh shapeMesh(MeshShape shape, ShapeDetail detail) {
  ShapeMesh mesh = ShapeMesh::build(shape, detail);
  GpuMesh m = build(mesh.vertices, mesh.indices);
  attribute(0, 3, sizeof(ShapeVertex), offsetof(ShapeVertex, position));
  attribute(1, 3, sizeof(ShapeVertex), offsetof(ShapeVertex, normal));
  attribute(2, 1, sizeof(ShapeVertex), offsetof(ShapeVertex, capSign));
  // Shapes have no colours or texture coordinates of their own: white, and 0.
  glVertexAttrib4f(kColourAttribute, 1, 1, 1, 1);
  // These constants belong to the GL context, not to the vertex array, and are read by meshes
  // whose array for that attribute is disabled.
  glVertexAttrib2f(kUvAttribute, 0, 0);
  instanceAttributes();
  glBindVertexArray(0);
  return m;
}

GpuMesh primitiveMesh(const ModelPrimitive& p) {
  GpuMesh m = build(p.vertices, p.indices);
  attribute(0, 3, sizeof(ModelVertex), offsetof(ModelVertex, position));
  attribute(1, 3, sizeof(ModelVertex), offsetof(ModelVertex, normal));
  attribute(kColourAttribute, 4, sizeof(ModelVertex), offsetof(ModelVertex, color));
  attribute(kUvAttribute, 2, sizeof(ModelVertex), offsetof(ModelVertex, u));
  // Model vertices carry no cap sign, so the shader input reads 0.
  glVertexAttrib1f(2, 0);
  instanceAttributes();
  glBindVertexArray(0);
  return m;
}

unsigned texture(int width, int height, const unsigned char* rgba) {
  unsigned t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The sRGB format makes sampling return linear colour; alpha is stored as it is. The mipmaps are
  // derived from this level, so it has to be filled first.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return t;
}

void release(const GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vertices);
  glDeleteBuffers(1, &m.indices);
}

}  // namespace

MeshBuffers::MeshBuffers(unsigned instances) : instances_(instances) {
  // The nesting must match shapeIndex(): shapes outside, details inside. The second detail of the
  // second shape is thus the fifth mesh built, at 1 * 3 + 1 = 4.
  for (MeshShape shape : {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder, MeshShape::Plane})
    for (ShapeDetail detail : {ShapeDetail::High, ShapeDetail::Medium, ShapeDetail::Low})
      shapes_.push_back(shapeMesh(shape, detail));
}

MeshBuffers::~MeshBuffers() {
  for (const GpuMesh& m : shapes_) release(m);
  for (auto& [model, meshes] : models_)
    for (auto& primitives : meshes)
      for (const GpuMesh& m : primitives) release(m);
  // Textures are deleted from their own lists and not through the meshes, since several primitives
  // may share one.
  for (unsigned t : textures_) glDeleteTextures(1, &t);
  for (auto& [picture, t] : pictures_)
    if (t) glDeleteTextures(1, &t);
}

// `mesh` must be a valid index, as it is not checked. Uploading other models later does not move
// the returned vector, because map entries stay in place.
const std::vector<GpuMesh>& MeshBuffers::model(const Model& model, int mesh) {
  if (!models_.count(&model)) upload(model);
  return models_[&model][static_cast<size_t>(mesh)];
}

void MeshBuffers::upload(const Model& model) {
  // GL names in the order of the model's textures, so a material's texture index finds its name
  // directly.
  std::vector<unsigned> images;
  for (const ModelTexture& t : model.textures) images.push_back(texture(t.width, t.height, t.rgba.data()));
  textures_.insert(textures_.end(), images.begin(), images.end());
  auto& meshes = models_[&model];
  for (const ModelMesh& mesh : model.meshes) {
    std::vector<GpuMesh> primitives;
    for (const ModelPrimitive& p : mesh.primitives) {
      GpuMesh m = primitiveMesh(p);
      // A negative index means no material, and the GpuMesh defaults stand.
      if (p.material >= 0) {
        const ModelMaterial& material = model.materials[static_cast<size_t>(p.material)];
        m.baseColor = material.baseColor;
        m.blend = material.blend;
        if (material.texture >= 0) m.texture = images[static_cast<size_t>(material.texture)];
        // A picture takes precedence over the model's own texture.
        if (material.picture) m.texture = picture(*material.picture);
        m.worldTile = material.worldTile;
      }
      primitives.push_back(m);
    }
    meshes.push_back(std::move(primitives));
  }
}

unsigned MeshBuffers::picture(const Picture& picture) {
  if (auto it = pictures_.find(&picture); it != pictures_.end()) return it->second;
  int width = 0, height = 0, channels = 0;
  // The last argument forces four channels, the layout texture() expects, whatever the file holds.
  unsigned char* pixels = stbi_load(picture.file.string().c_str(), &width, &height, &channels, 4);
  unsigned t = 0;
  if (pixels) {
    t = texture(width, height, pixels);
    stbi_image_free(pixels);
  } else {
    Log::write("Cannot show picture " + picture.name + ": " + stbi_failure_reason());
  }
  // A failure is remembered as 0 too, so an unreadable file is tried and logged only once.
  return pictures_[&picture] = t;
}

void MeshBuffers::draw(const GpuMesh& mesh, size_t first, size_t count) const {
  if (count == 0) return;
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  constexpr GLsizei stride = kInstanceFloats * sizeof(float);
  // Moving the pointers is what selects the first instance, as the draw call itself takes no
  // starting instance. With first = 2, the rows begin at 2 * 17 * 4 = 136 bytes, the colour 48
  // bytes later at 184 and the stretch at 200.
  auto offset = [&](size_t floats) { return reinterpret_cast<void*>((first * kInstanceFloats + floats) * sizeof(float)); };
  for (unsigned row = 0; row < 3; ++row) glVertexAttribPointer(3 + row, 4, GL_FLOAT, GL_FALSE, stride, offset(row * 4));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, offset(12));
  glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride, offset(16));
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, mesh.wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                          nullptr, static_cast<GLsizei>(count));
}

}  // namespace dl

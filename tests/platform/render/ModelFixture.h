#pragma once
// Small glTF binary models written for the tests, so that no test depends on the
// game's art: a car body (vertex colours, a red material) with a textured wheel
// as a child node, and a clip that turns the wheel a quarter round.
#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace dl::test {

namespace gltf_fixture {

inline int addFloats(tinygltf::Model& m, const std::vector<float>& values, int type, int count) {
  tinygltf::Buffer& b = m.buffers[0];
  size_t offset = b.data.size();
  b.data.resize(offset + values.size() * sizeof(float));
  std::memcpy(b.data.data() + offset, values.data(), values.size() * sizeof(float));
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = offset;
  view.byteLength = values.size() * sizeof(float);
  m.bufferViews.push_back(view);
  tinygltf::Accessor a;
  a.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
  a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  a.type = type;
  a.count = static_cast<size_t>(count);
  if (type == TINYGLTF_TYPE_VEC3) {  // positions need their bounds
    a.minValues = {-10, -10, -10};
    a.maxValues = {10, 10, 10};
  }
  m.accessors.push_back(a);
  return static_cast<int>(m.accessors.size()) - 1;
}

// One triangle in the x-y plane, facing glTF's +z.
inline tinygltf::Primitive triangle(tinygltf::Model& m, int material, bool colours) {
  tinygltf::Primitive p;
  p.mode = TINYGLTF_MODE_TRIANGLES;
  p.material = material;
  p.attributes["POSITION"] = addFloats(m, {0, 0, 0, 1, 0, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3, 3);
  p.attributes["NORMAL"] = addFloats(m, {0, 0, 1, 0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC3, 3);
  p.attributes["TEXCOORD_0"] = addFloats(m, {0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC2, 3);
  if (colours) p.attributes["COLOR_0"] = addFloats(m, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, TINYGLTF_TYPE_VEC4, 3);
  return p;
}

}  // namespace gltf_fixture

/// Writes the test car to `file`: nodes "Body" (root) and "Wheel" (its child, at glTF x = 1, z = 2).
inline void writeCarModel(const std::filesystem::path& file) {
  using namespace gltf_fixture;
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.buffers.resize(1);
  tinygltf::Material body;
  body.name = "Paint";
  body.pbrMetallicRoughness.baseColorFactor = {0.8, 0.1, 0.1, 1};
  tinygltf::Material tyre;
  tyre.name = "Tyre";
  tyre.pbrMetallicRoughness.baseColorTexture.index = 0;
  m.materials = {body, tyre};
  tinygltf::Image image;
  image.width = image.height = 2;
  image.component = 4;
  image.bits = 8;
  image.pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image.mimeType = "image/png";
  image.image = {10, 10, 10, 255, 200, 200, 200, 255, 200, 200, 200, 255, 10, 10, 10, 255};
  m.images = {image};
  tinygltf::Texture texture;
  texture.source = 0;
  m.textures = {texture};
  m.meshes.resize(2);
  m.meshes[0].primitives = {triangle(m, 0, true)};
  m.meshes[1].primitives = {triangle(m, 1, false)};
  tinygltf::Node bodyNode, wheel;
  bodyNode.name = "Body";
  bodyNode.mesh = 0;
  bodyNode.children = {1};
  wheel.name = "Wheel";
  wheel.mesh = 1;
  wheel.translation = {1, 0, 2};
  m.nodes = {bodyNode, wheel};
  tinygltf::Scene scene;
  scene.nodes = {0};
  m.scenes = {scene};
  m.defaultScene = 0;
  // "Spin": the wheel from rest to a quarter turn about glTF's x axis in one second.
  tinygltf::AnimationSampler sampler;
  sampler.input = addFloats(m, {0, 1}, TINYGLTF_TYPE_SCALAR, 2);
  sampler.output = addFloats(m, {0, 0, 0, 1, 0.70710678f, 0, 0, 0.70710678f}, TINYGLTF_TYPE_VEC4, 2);
  sampler.interpolation = "LINEAR";
  tinygltf::AnimationChannel channel;
  channel.sampler = 0;
  channel.target_node = 1;
  channel.target_path = "rotation";
  tinygltf::Animation spin;
  spin.name = "Spin";
  spin.samplers = {sampler};
  spin.channels = {channel};
  m.animations = {spin};
  std::filesystem::create_directories(file.parent_path());
  tinygltf::TinyGLTF writer;
  writer.WriteGltfSceneToFile(&m, file.string(), true, true, false, true);
}

}  // namespace dl::test

// glTF through tinygltf rather than a general importer: the game's models are
// all glTF, and tinygltf gives the file's own nodes, names and animation
// channels as they stand, which is what wheels, doors and clips are found by.
#include "platform/render/Model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace dl {

namespace {

using Gltf = tinygltf::Model;

// An accessor's values as floats, `components` a value; normalised integers
// (colours, texture coordinates) come out in 0..1.
std::vector<float> readFloats(const Gltf& g, int index, int& components) {
  // Every offset the file gives is checked before a byte is read, because the loop below does
  // plain pointer arithmetic into the buffer. Anything out of range becomes a ModelError, which
  // load() catches to add the file's name.
  if (index < 0 || index >= static_cast<int>(g.accessors.size())) throw ModelError("an accessor is missing");
  const tinygltf::Accessor& a = g.accessors[static_cast<size_t>(index)];
  components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
  int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(g.bufferViews.size()) || components <= 0 || size <= 0)
    throw ModelError("an accessor has no data");
  const tinygltf::BufferView& view = g.bufferViews[static_cast<size_t>(a.bufferView)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(g.buffers.size())) throw ModelError("a buffer is missing");
  const std::vector<unsigned char>& data = g.buffers[static_cast<size_t>(view.buffer)].data;
  int stride = a.ByteStride(view);
  size_t start = view.byteOffset + a.byteOffset;
  // One past the last byte read. The last value needs only its own bytes, not a whole stride:
  // three float triples interleaved 32 bytes apart end at start + 2 * 32 + 12 = start + 76. An
  // empty accessor ends where it starts.
  size_t last = a.count ? start + (a.count - 1) * static_cast<size_t>(stride) + static_cast<size_t>(components * size) : start;
  // The stride is tested here, after `last` was worked out from it, so a useless `last` from a bad
  // stride is refused by the same condition.
  if (stride <= 0 || last > data.size() || last > start + view.byteLength + a.byteOffset)
    throw ModelError("an accessor reaches past its buffer");
  std::vector<float> out;
  out.reserve(a.count * static_cast<size_t>(components));
  for (size_t i = 0; i < a.count; ++i)
    for (int c = 0; c < components; ++c) {
      const unsigned char* p = data.data() + start + i * static_cast<size_t>(stride) + static_cast<size_t>(c * size);
      float v = 0;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
        // A normalised byte of 255 becomes 1; without the flag the number is kept as it is, which
        // is what indices need.
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = static_cast<float>(*p) / (a.normalized ? 255.0f : 1.0f); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          std::uint16_t s;
          // Copied out rather than read through a cast pointer, since nothing here ensures that
          // `p` is aligned for the type.
          std::memcpy(&s, p, 2);
          v = static_cast<float>(s) / (a.normalized ? 65535.0f : 1.0f);
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
          std::uint32_t s;
          std::memcpy(&s, p, 4);
          v = static_cast<float>(s);
          break;
        }
        default: throw ModelError("an accessor's number type is not supported");
      }
      out.push_back(v);
    }
  return out;
}

// Gives `want` floats for each of the mesh's `count` vertices, or an empty vector when the file
// has no such attribute. readPrimitive takes empty to mean that the vertex keeps its default.
std::vector<float> readAttribute(const Gltf& g, const tinygltf::Primitive& p, const char* name, int want, size_t count) {
  auto it = p.attributes.find(name);
  if (it == p.attributes.end()) return {};
  int components = 0;
  std::vector<float> values = readFloats(g, it->second, components);
  // readPrimitive indexes the result by vertex number without further checks, so an attribute with
  // more or fewer values than there are positions has to stop here.
  if (components < want || values.size() != count * static_cast<size_t>(components))
    throw ModelError(std::string("attribute ") + name + " does not fit its mesh");
  if (components == want) return values;
  std::vector<float> out;  // colours given as RGB: opaque
  for (size_t i = 0; i < count; ++i) out.insert(out.end(), values.begin() + static_cast<long>(i * components),
                                                values.begin() + static_cast<long>(i * components + want));
  return out;
}

// Adds each triangle's normal to its three corners and normalises the sums at the end. Only
// corners that share an index are smoothed together; vertices repeated at the same position keep
// separate normals. Indices must already be known to lie within the vertices.
void smoothNormals(ModelPrimitive& p) {
  for (auto& v : p.vertices) v.normal = {};
  for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
    ModelVertex &a = p.vertices[p.indices[i]], &b = p.vertices[p.indices[i + 1]], &c = p.vertices[p.indices[i + 2]];
    // Left at its full length, which is twice the triangle's area, so large triangles pull a
    // shared normal harder than slivers do.
    Vec3 n = (b.position - a.position).cross(c.position - a.position);
    a.normal += n;
    b.normal += n;
    c.normal += n;
  }
  for (auto& v : p.vertices) v.normal = v.normal.normalized();
}

// Turns one glTF primitive into interleaved vertices and a triangle list. Positions are required
// and set the vertex count that the other attributes must match; the material number is copied
// unchecked, because load() reads the materials later and checks it then.
ModelPrimitive readPrimitive(const Gltf& g, const tinygltf::Primitive& p) {
  if (p.mode != TINYGLTF_MODE_TRIANGLES) throw ModelError("a mesh is not made of triangles");
  auto position = p.attributes.find("POSITION");
  if (position == p.attributes.end()) throw ModelError("a mesh has no positions");
  int components = 0;
  std::vector<float> positions = readFloats(g, position->second, components);
  if (components != 3) throw ModelError("positions are not three numbers each");
  size_t count = positions.size() / 3;
  std::vector<float> normals = readAttribute(g, p, "NORMAL", 3, count);
  std::vector<float> colours = readAttribute(g, p, "COLOR_0", 4, count);
  std::vector<float> uvs = readAttribute(g, p, "TEXCOORD_0", 2, count);
  ModelPrimitive out;
  out.material = p.material;
  out.vertices.resize(count);
  for (size_t i = 0; i < count; ++i) {
    ModelVertex& v = out.vertices[i];
    v.position = {positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};
    if (!normals.empty()) v.normal = {normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]};
    if (!colours.empty()) v.color = {colours[i * 4], colours[i * 4 + 1], colours[i * 4 + 2], colours[i * 4 + 3]};
    if (!uvs.empty()) v.u = uvs[i * 2], v.v = uvs[i * 2 + 1];
  }
  if (p.indices >= 0) {
    std::vector<float> indices = readFloats(g, p.indices, components);
    for (float f : indices) out.indices.push_back(static_cast<std::uint32_t>(f));
  } else {
    // Without an index list the vertices are taken three at a time in file order, so the rest of
    // the engine can count on there being indices.
    for (size_t i = 0; i < count; ++i) out.indices.push_back(static_cast<std::uint32_t>(i));
  }
  // Both index checks come before smoothNormals, which looks vertices up by index with no check of
  // its own.
  if (out.indices.size() % 3) throw ModelError("a mesh's triangles are cut short");
  for (std::uint32_t i : out.indices)
    if (i >= count) throw ModelError("a mesh's triangle names a corner it does not have");
  if (normals.empty()) smoothNormals(out);
  return out;
}

// Anything but four numbers gives the default Color.
Color colorOf(const std::vector<double>& v) {
  if (v.size() != 4) return {};
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
}

// Widens a decoded picture of one to four channels to RGBA. One or two channels are grey, the
// second being alpha: a pixel (90, 200) becomes (90, 90, 90, 200), while a lone 90 becomes (90,
// 90, 90, 255).
ModelTexture readImage(const tinygltf::Image& image) {
  if (image.bits != 8 || image.component < 1 || image.component > 4 || image.width <= 0 || image.height <= 0)
    throw ModelError("a texture is not an 8-bit picture");
  ModelTexture t{image.width, image.height, {}};
  // Widened to size_t before multiplying, so that a large picture does not overflow an int.
  size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  auto channels = static_cast<size_t>(image.component);
  if (image.image.size() < pixels * channels) throw ModelError("a texture's picture is cut short");
  t.rgba.resize(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) {
    const unsigned char* p = &image.image[i * channels];
    unsigned char grey = p[0];
    t.rgba[i * 4] = grey;
    t.rgba[i * 4 + 1] = channels >= 3 ? p[1] : grey;
    t.rgba[i * 4 + 2] = channels >= 3 ? p[2] : grey;
    t.rgba[i * 4 + 3] = channels == 4 ? p[3] : channels == 2 ? p[1] : 255;
  }
  return t;
}

ModelMaterial readMaterial(const Gltf& g, const tinygltf::Material& m) {
  ModelMaterial out;
  out.name = m.name;
  out.baseColor = colorOf(m.pbrMetallicRoughness.baseColorFactor);
  out.blend = m.alphaMode == "BLEND";
  // A glTF material names a texture, and that texture names an image. Only the image number is
  // kept: load() makes one ModelTexture per image in the same order, so it serves directly as the
  // index into Model::textures.
  int texture = m.pbrMetallicRoughness.baseColorTexture.index;
  if (texture >= 0) {
    if (texture >= static_cast<int>(g.textures.size())) throw ModelError("a material names a missing texture");
    out.texture = g.textures[static_cast<size_t>(texture)].source;
    if (out.texture < 0 || out.texture >= static_cast<int>(g.images.size()))
      throw ModelError("a texture names a missing picture");
  }
  return out;
}

// The rotation whose matrix has these unit columns.
Quat rotationOf(Vec3 x, Vec3 y, Vec3 z) {
  // Each branch first finds one quaternion component from a square root and divides by it to get
  // the others. Choosing by the trace, or else by the largest diagonal entry, keeps that divisor
  // well away from zero. A half turn about y has the diagonal (-1, 1, -1) and trace -1, so the y
  // branch runs with s = 4 and gives (0, 1, 0, 0).
  float trace = x.x + y.y + z.z;
  Quat q;
  if (trace > 0) {
    float s = 0.5f / std::sqrt(trace + 1);
    q = {(y.z - z.y) * s, (z.x - x.z) * s, (x.y - y.x) * s, 0.25f / s};
  } else if (x.x > y.y && x.x > z.z) {
    float s = 2 * std::sqrt(1 + x.x - y.y - z.z);
    q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
  } else if (y.y > z.z) {
    float s = 2 * std::sqrt(1 + y.y - x.x - z.z);
    q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
  } else {
    float s = 2 * std::sqrt(1 + z.z - x.x - y.y);
    q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
  }
  return q.normalized();
}

// Accepts both ways glTF has of placing a node, a matrix or separate parts. A part that is given
// replaces what the matrix set, and a node with neither keeps NodeTransform's defaults.
NodeTransform transformOf(const tinygltf::Node& n) {
  NodeTransform t;
  if (n.matrix.size() == 16) {
    // The matrix is stored column by column: the first three columns are the axes with the scale
    // in their lengths, and the fourth is the position. Dividing each axis by its length leaves
    // the unit columns rotationOf needs.
    Vec3 x{float(n.matrix[0]), float(n.matrix[1]), float(n.matrix[2])};
    Vec3 y{float(n.matrix[4]), float(n.matrix[5]), float(n.matrix[6])};
    Vec3 z{float(n.matrix[8]), float(n.matrix[9]), float(n.matrix[10])};
    t.position = {float(n.matrix[12]), float(n.matrix[13]), float(n.matrix[14])};
    t.scale = {x.magnitude(), y.magnitude(), z.magnitude()};
    t.rotation = rotationOf(x / t.scale.x, y / t.scale.y, z / t.scale.z);
  }
  if (n.translation.size() == 3) t.position = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
  if (n.rotation.size() == 4)
    t.rotation = Quat{float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])}.normalized();
  if (n.scale.size() == 3) t.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
  return t;
}

// The default scene's nodes, parents before children; nodes outside it are left out.
void readNodes(const Gltf& g, Model& model) {
  // The file's default scene, or its first when none is validly named. With no scenes at all the
  // model ends up without nodes.
  std::vector<int> roots;
  if (g.defaultScene >= 0 && g.defaultScene < static_cast<int>(g.scenes.size()))
    roots = g.scenes[static_cast<size_t>(g.defaultScene)].nodes;
  else if (!g.scenes.empty())
    roots = g.scenes.front().nodes;
  // Our index for each glTF node, -1 until it is reached. It catches loops and nodes with two
  // parents, and afterwards translates the animations' node numbers. If root 3 has the child 0,
  // node 3 becomes our 0 and node 0 becomes our 1.
  std::vector<int> seen(g.nodes.size(), -1);
  std::function<void(int, int)> add = [&](int index, int parent) {
    if (index < 0 || index >= static_cast<int>(g.nodes.size()) || seen[static_cast<size_t>(index)] >= 0)
      throw ModelError("the node tree names a missing node or loops");
    const tinygltf::Node& n = g.nodes[static_cast<size_t>(index)];
    // Marked before the children are visited, so a descendant that points back here is refused
    // instead of recursing forever.
    seen[static_cast<size_t>(index)] = static_cast<int>(model.nodes.size());
    ModelNode node{n.name, parent, n.mesh, transformOf(n), {}};
    if (node.mesh >= static_cast<int>(g.meshes.size())) throw ModelError("a node names a missing mesh");
    node.restWorld = (parent >= 0 ? model.nodes[static_cast<size_t>(parent)].restWorld : Mat4{}) * node.rest.matrix();
    // Added before its children, which gives every parent a lower index than its children.
    // worldPose() and the restWorld product above both depend on that order.
    model.nodes.push_back(node);
    int self = seen[static_cast<size_t>(index)];
    for (int child : n.children) add(child, self);
  };
  for (int r : roots) add(r, -1);
  // Animations name glTF's node numbers: renumber them to ours.
  for (auto& a : model.animations)
    for (auto& c : a.channels) c.node = c.node >= 0 && c.node < static_cast<int>(seen.size()) ? seen[static_cast<size_t>(c.node)] : -1;
}

ModelAnimation readAnimation(const Gltf& g, const tinygltf::Animation& a) {
  ModelAnimation out;
  out.name = a.name;
  for (const tinygltf::AnimationChannel& ch : a.channels) {
    // Other channels, such as morph target weights, are left out because a NodeTransform has
    // nowhere to put them.
    if (ch.target_path != "translation" && ch.target_path != "rotation" && ch.target_path != "scale") continue;
    if (ch.sampler < 0 || ch.sampler >= static_cast<int>(a.samplers.size())) throw ModelError("a clip names a missing sampler");
    const tinygltf::AnimationSampler& s = a.samplers[static_cast<size_t>(ch.sampler)];
    ModelChannel c;
    // Still glTF's own number at this point; readNodes renumbers it.
    c.node = ch.target_node;
    c.path = ch.target_path == "translation" ? ModelChannel::Path::Position
             : ch.target_path == "rotation"  ? ModelChannel::Path::Rotation
                                             : ModelChannel::Path::Scale;
    int components = 0;
    c.times = readFloats(g, s.input, components);
    std::vector<float> values = readFloats(g, s.output, components);
    size_t width = c.path == ModelChannel::Path::Rotation ? 4 : 3;
    size_t keys = c.times.size();
    size_t perKey = s.interpolation == "CUBICSPLINE" ? 3 : 1;  // tangents either side: keep the value itself
    // Guarantees that every key has its full set of floats, which ModelChannel::apply() relies on
    // when it indexes `values` by key.
    if (static_cast<size_t>(components) != width || values.size() != keys * width * perKey)
      throw ModelError("clip " + a.name + " has values that do not fit its times");
    for (size_t k = 0; k < keys; ++k) {
      // A cubic key is stored as in-tangent, value, out-tangent, so the value is the middle one of
      // three. For rotations, key 1 starts at float (1 * 3 + 1) * 4 = 16.
      const float* v = &values[(k * perKey + (perKey == 3 ? 1 : 0)) * width];
      c.values.insert(c.values.end(), v, v + width);
    }
    // The clip lasts as long as its longest channel; shorter ones hold their last key until then.
    if (!c.times.empty()) out.duration = std::max(out.duration, c.times.back());
    out.channels.push_back(std::move(c));
  }
  return out;
}

// The sphere is centred on the bounding box and reaches its corners, so it holds every vertex but
// need not be the tightest fit. A box from (-1, -1, 0) to (1, 1, 1) gives the centre (0, 0, 0.5)
// and radius 1.5.
void bound(ModelMesh& mesh) {
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (const auto& p : mesh.primitives)
    for (const auto& v : p.vertices) {
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
  // No vertex has moved the limits, so the mesh keeps its default centre and zero radius.
  if (lo.x > hi.x) return;
  mesh.centre = (lo + hi) * 0.5f;
  mesh.radius = Vec3::distance(lo, hi) * 0.5f;
}

// Measures meshes where the nodes place them: a mesh used by two nodes counts at both places, and
// one no node uses does not count. It needs the restWorld matrices and the mesh numbers that
// readNodes has checked.
void measure(Model& model) {
  bool any = false;
  for (const ModelNode& n : model.nodes) {
    if (n.mesh < 0) continue;
    for (const ModelPrimitive& p : model.meshes[static_cast<size_t>(n.mesh)].primitives)
      for (const ModelVertex& v : p.vertices) {
        Vec3 w = n.restWorld.transformPoint(v.position);
        // The first vertex sets both corners outright; otherwise the default bounds would count as
        // a point of the model.
        model.boundsMin = any ? Vec3{std::min(model.boundsMin.x, w.x), std::min(model.boundsMin.y, w.y), std::min(model.boundsMin.z, w.z)} : w;
        model.boundsMax = any ? Vec3{std::max(model.boundsMax.x, w.x), std::max(model.boundsMax.y, w.y), std::max(model.boundsMax.z, w.z)} : w;
        any = true;
      }
  }
}

Quat nlerp(Quat a, Quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negative are the same rotation. Without the flip, blending (0, 0, 0, 1)
  // halfway to (0, 0, 0, -1) would give zero, which has no direction to normalise.
  float s = d < 0 ? -1.0f : 1.0f;  // the short way round
  return Quat{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t, a.w + (s * b.w - a.w) * t}
      .normalized();
}

}  // namespace

Model Model::load(const std::string& name, const std::filesystem::path& file) {
  std::string where = "model " + file.string();
  if (!std::filesystem::exists(file)) throw ModelError(where + ": no such file");
  Gltf g;
  std::string error, warning;
  tinygltf::TinyGLTF reader;
  // The reader may fail with only a warning to show for it, so that is passed on when the error
  // text is empty.
  if (!reader.LoadBinaryFromFile(&g, &error, &warning, file.string()))
    throw ModelError(where + ": not a glTF binary model: " + (error.empty() ? warning : error));
  Model model;
  model.name = name;
  model.file = file;
  try {
    for (const auto& m : g.meshes) {
      ModelMesh mesh;
      for (const auto& p : m.primitives) mesh.primitives.push_back(readPrimitive(g, p));
      bound(mesh);
      model.meshes.push_back(std::move(mesh));
    }
    for (const auto& m : g.materials) model.materials.push_back(readMaterial(g, m));
    for (const auto& i : g.images) model.textures.push_back(readImage(i));
    // Possible only now that meshes and materials are both read. A material of -1 passes, as it
    // means plain white.
    for (const auto& m : model.meshes)
      for (const auto& prim : m.primitives)
        if (prim.material >= static_cast<int>(model.materials.size())) throw ModelError("a mesh names a missing material");
    for (const auto& a : g.animations) model.animations.push_back(readAnimation(g, a));
    // Must follow the animations, because it renumbers the channels already in the model, and
    // channels added later would keep glTF's numbers.
    readNodes(g, model);
  } catch (const ModelError& e) {
    throw ModelError(where + ": " + e.what());
  }
  measure(model);
  return model;
}

// A linear search; when several nodes share a name, the first in tree order wins.
int Model::node(const std::string& nodeName) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == nodeName) return static_cast<int>(i);
  return -1;
}

// The pointer leads into `animations`, so it holds only while this model lives and that vector is
// left unchanged. It is null when no clip has the name.
const ModelAnimation* Model::animation(const std::string& clip) const {
  for (const auto& a : animations)
    if (a.name == clip) return &a;
  return nullptr;
}

std::vector<NodeTransform> Model::restPose() const {
  std::vector<NodeTransform> pose;
  pose.reserve(nodes.size());
  for (const auto& n : nodes) pose.push_back(n.rest);
  return pose;
}

// One forward pass is enough, since a parent's matrix is always finished before its children need
// it. Nodes beyond the end of `pose` use their rest, so an empty pose gives the whole model at
// rest.
std::vector<Mat4> Model::worldPose(const std::vector<NodeTransform>& pose) const {
  std::vector<Mat4> world(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    Mat4 local = i < pose.size() ? pose[i].matrix() : nodes[i].rest.matrix();
    world[i] = nodes[i].parent >= 0 ? world[static_cast<size_t>(nodes[i].parent)] * local : local;
  }
  return world;
}

void ModelChannel::apply(float time, NodeTransform& n) const {
  if (times.empty()) return;
  // Finds the last key at or before `time`. With keys at 0, 0.5 and 1 and a time of 0.75, k is 1,
  // next is 2 and t below comes to 0.5.
  size_t k = 0;
  while (k + 1 < times.size() && times[k + 1] <= time) ++k;
  size_t next = std::min(k + 1, times.size() - 1);
  float span = times[next] - times[k];
  // Holds the ends: before the first key t clamps to 0, and past the last key `next` equals k, so
  // the span is 0 and that key is used as it stands. This also avoids dividing by zero when two
  // keys share a time.
  float t = span > 0 ? std::clamp((time - times[k]) / span, 0.0f, 1.0f) : 0.0f;
  if (path == Path::Rotation) {
    const float *a = &values[k * 4], *b = &values[next * 4];
    n.rotation = nlerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, t);
  } else {
    const float *a = &values[k * 3], *b = &values[next * 3];
    Vec3 v{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
    (path == Path::Position ? n.position : n.scale) = v;
  }
}

// Writes only the parts that have channels, so everything else in `pose` stays as the caller left
// it; start from restPose() for a clean result. Channels whose node lies outside the loaded scene
// carry -1 and are skipped.
void ModelAnimation::apply(float time, std::vector<NodeTransform>& pose) const {
  for (const ModelChannel& c : channels) {
    if (c.node >= 0 && static_cast<size_t>(c.node) < pose.size()) c.apply(time, pose[static_cast<size_t>(c.node)]);
  }
}

}  // namespace dl

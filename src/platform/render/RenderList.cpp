/*
 * Walks the object tree of each loaded scene depth first, carrying the world transform down, and
 * flattens enabled components into lists of plain instances. The time is read once at the start,
 * so tints and particles all belong to the same moment. Instances point to models and textures
 * without owning them, so those must outlive the use of the lists.
 */
#include "platform/render/RenderList.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/kits/Minimap.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"

namespace dl {

namespace {

// Scales the three axis columns and leaves the translation alone, which equals `m` times a scale
// matrix: the size applies along the object's own axes.
Mat4 scaled(const Mat4& m, Vec3 s) {
  Mat4 out = m;
  for (int r = 0; r < 3; ++r) {
    out.at(r, 0) *= s.x;
    out.at(r, 1) *= s.y;
    out.at(r, 2) *= s.z;
  }
  return out;
}

// The direction is normalized because the object's scale would otherwise change its length.
LightInstance lightOf(const Light& light, const Mat4& world) {
  return {light.type,  world.translation(), world.transformVector({0, 0, 1}).normalized(),
          light.color, light.intensity,     light.range,
          light.spotAngle};
}

}  // namespace

void RenderList::gather(const Engine& engine) {
  shapes.clear();
  footprints.clear();
  models.clear();
  lights.clear();
  particles.clear();
  cameras.clear();
  time_ = engine.time();
  for (Scene* scene : engine.loadedScenes())
    for (size_t i = 0; i < scene->rootCount(); ++i) visit(*scene->root(i), Mat4{});
  for (Camera* c : screenCameras()) {
    const Object& o = c->object();
    cameras.push_back(
        {o.position(), o.rotation(), c->shownFieldOfView(), c->nearClip, c->farClip, c->backgroundColor, c->cullingMask});
  }
}

void RenderList::visit(const Object& object, const Mat4& parentWorld) {
  // An inactive object takes its whole subtree with it, while a disabled component below is
  // skipped alone. Emitters under it are not advanced either.
  if (!object.activeSelf()) return;
  Mat4 world = parentWorld * Mat4::trs(object.localPosition(), object.localRotation(), object.localScale());
  for (auto& c : object.components()) {
    if (!c->enabled()) continue;
    if (auto* renderer = dynamic_cast<const MeshRenderer*>(c.get())) {
      if (!renderer->model) {
        addShape(*renderer, world, object.layer, shapes);
      } else {
        addModel(*renderer, world, object.layer);
        addShape(*renderer, world, object.layer, footprints);
      }
    }
    else if (auto* light = dynamic_cast<const Light*>(c.get()); light && light->intensity > 0)
      lights.push_back(lightOf(*light, world));
    else if (auto* emitter = dynamic_cast<ParticleEmitter*>(c.get()))
      addParticles(*emitter, world, object.layer);
  }
  for (size_t i = 0; i < object.childCount(); ++i) visit(*object.child(i), world);
}

void RenderList::addShape(const MeshRenderer& renderer, const Mat4& world, int layer,
                          std::vector<ShapeInstance>& into) {
  if (renderer.color.a <= 0) return;
  ShapeInstance s;
  s.layer = layer;
  s.shape = renderer.shape;
  s.color = renderer.color;
  Vec3 size = renderer.size;
  if (s.shape == MeshShape::Plane) size.y = 1;  // flat anyway; keeps its normal finite
  // A capsule of size (0.5, 2, 0.5) gets width 0.5 and stretch (4 - 1) * 0.5 = 1.5 model units, or
  // 0.75 each way once scaled: 0.5 + 2 * 0.75 gives back the height of 2. The lower bound on the
  // width keeps the division finite.
  if (s.shape == MeshShape::Capsule) {
    float width = std::max(std::min(size.x, size.z), 1e-4f);
    s.stretch = std::max(0.0f, size.y / width - 1) * 0.5f;
    size = {width, width, width};
  }
  if (renderer.texture) {
    s.texture = renderer.texture;
    // Kept above 0, which stands for no texture.
    s.textureTile = std::max(renderer.textureTile, 0.01f);
    s.worldTexture = renderer.worldTexture;
  }
  s.castsShadow = renderer.castShadows && s.shape != MeshShape::Plane;
  Color tint = renderer.tintAt(time_);
  s.color = {s.color.r * tint.r, s.color.g * tint.g, s.color.b * tint.b, s.color.a};
  s.model = scaled(world, size);
  Vec3 x = s.model.column(0), y = s.model.column(1), z = s.model.column(2);
  s.centre = s.model.translation();
  // Half the diagonal of the scaled unit cube, so 2 by 1 by 2 gives 1.5; the columns already hold
  // the size. A capsule adds its stretch along Y.
  s.radius = 0.5f * std::sqrt(x.sqrMagnitude() + y.sqrMagnitude() + z.sqrMagnitude()) + s.stretch * y.magnitude();
  into.push_back(s);
}

void RenderList::addModel(const MeshRenderer& renderer, const Mat4& world, int layer) {
  const Model& model = *renderer.model;
  const auto& pose = renderer.currentPose();
  std::vector<Mat4> posed;
  // A pose is used only if it has one entry per node; otherwise `posed` stays empty and the nodes
  // take their rest transforms.
  if (pose.size() == model.nodes.size()) posed = model.worldPose(pose);
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    const ModelNode& node = model.nodes[i];
    if (node.mesh < 0) continue;
    const ModelMesh& mesh = model.meshes[static_cast<size_t>(node.mesh)];
    ModelInstance m{&model, node.mesh, world * (posed.empty() ? node.restWorld : posed[i]), {}, 0,
                    renderer.castShadows, layer, renderer.tintAt(time_)};
    Vec3 x = m.world.column(0), y = m.world.column(1), z = m.world.column(2);
    // The longest axis scales the radius, so the sphere still encloses the mesh under uneven
    // scaling: axes of 1, 3 and 2 give 3.
    float scale = std::sqrt(std::max({x.sqrMagnitude(), y.sqrMagnitude(), z.sqrMagnitude()}));
    m.centre = m.world.transformPoint(mesh.centre);
    m.radius = mesh.radius * scale;
    models.push_back(m);
  }
}

void RenderList::addParticles(ParticleEmitter& emitter, const Mat4& world, int layer) {
  // Must come before the particles are read, since it changes the emitter.
  emitter.advanceTo(time_, particleShare);
  for (const Particle& p : emitter.particles()) {
    // Local particles follow the object as it moves; the others are already in world space.
    Vec3 at = emitter.localSpace ? world.transformPoint(p.position) : p.position;
    particles.push_back({at, emitter.sizeOf(p), emitter.colourOf(p), emitter.additive, layer});
  }
  // The emitter's glow becomes one point light at the object's origin, dimmed by the share and
  // left out when that reaches 0.
  if (float share = emitter.lightShare(); emitter.lightIntensity > 0 && share > 0)
    lights.push_back({LightType::Point, world.translation(), {0, 0, 1}, emitter.lightColor,
                      emitter.lightIntensity * share, emitter.lightRange, 0});
}

std::vector<Camera*> RenderList::screenCameras() {
  std::vector<const Object*> mapCameras;
  Engine::current().forEachComponent([&](Component& c) {
    if (auto* map = dynamic_cast<Minimap*>(&c); map && map->mapCamera) mapCameras.push_back(map->mapCamera.get());
  });
  auto order = Camera::drawOrder();
  // Compares objects, not cameras, so every camera on a map camera's object is dropped; the rest
  // keep their order.
  std::erase_if(order, [&](Camera* c) {
    return std::find(mapCameras.begin(), mapCameras.end(), &c->object()) != mapCameras.end();
  });
  return order;
}

}  // namespace dl

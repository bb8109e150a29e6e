#pragma once
// What one frame draws, gathered from the loaded scenes: every shown MeshRenderer
// as an instance of its unit shape or as the nodes of its model, every shining
// light, every live particle, and the cameras that draw to the screen. Gathering
// moves the particles on: they live only where frames are drawn.
// Gathering is plain data work, so it runs (and is tested) without a window.
#include <vector>

#include "platform/Math.h"
#include "platform/render/Light.h"
#include "platform/render/Matrix.h"
#include "platform/render/MeshRenderer.h"

namespace dl {

class Camera;
class Engine;
class Object;
class ParticleEmitter;

struct ShapeInstance {
  MeshShape shape = MeshShape::Box;
  /// The object's world transform times the renderer's size; a capsule takes its
  /// width on all three axes and `stretch` for the rest of its height.
  Mat4 model;
  Color color;
  float stretch = 0;  ///< Capsules: how far each round half sits from the middle, in model units.
  int layer = 0;      ///< The object's render layer, 0..31.
  Vec3 centre;        ///< Bounding sphere, world space.
  float radius = 0;
  const Picture* texture = nullptr;
  float textureTile = 0;  ///< Metres a repeat; 0 for no texture.
  bool worldTexture = false;
  bool castsShadow = true;
};

/// One node of a model that has a mesh, where the frame draws it.
struct ModelInstance {
  const Model* model = nullptr;
  int mesh = -1;  ///< Index into the model's meshes.
  Mat4 world;
  Vec3 centre;  ///< Bounding sphere, world space.
  float radius = 0;
  bool castsShadow = true;
  int layer = 0;  ///< The object's render layer, 0..31.
  Color tint{1, 1, 1, 1};  ///< Linear light the model's colours are multiplied by (a hit's flash).
};

/// One camera-facing sprite.
struct ParticleInstance {
  Vec3 position;  ///< World space.
  float size = 0;
  Color color;    ///< In the screen's gamma, like scene colours.
  bool additive = false;
  int layer = 0;
};

struct LightInstance {
  LightType type = LightType::Directional;
  Vec3 position;
  Vec3 direction;  ///< The light's forward axis, unit length.
  Color color;
  float intensity = 1, range = 10, spotAngle = 30;
};

struct CameraView {
  Vec3 position;
  Quat rotation;
  float fieldOfView = 60, nearClip = 0.3f, farClip = 1000;
  Color background;
  int cullingMask = -1;

  bool draws(int layer) const { return layer < 0 || layer > 31 || (static_cast<unsigned>(cullingMask) >> layer & 1u); }
};

class RenderList {
 public:
  std::vector<ShapeInstance> shapes;
  /// The stand-in shape (size and colour) of each renderer drawn as a model or as
  /// generated relief: what the minimap shows of it, so a road, a car or a ground
  /// shows there by its footprint, wherever its object has gone.
  std::vector<ShapeInstance> footprints;
  std::vector<ModelInstance> models;
  std::vector<LightInstance> lights;
  std::vector<ParticleInstance> particles;
  std::vector<CameraView> cameras;  ///< In drawing order: the first clears the screen.

  /// The share of particles spawned, from the quality setting.
  float particleShare = 1;

  /// Refills the lists from the engine's loaded scenes, keeping their storage.
  void gather(const Engine& engine);

  /// The cameras that draw to the screen, lowest depth first: every active one but
  /// the minimap's own camera, which draws into the map rather than the screen.
  static std::vector<Camera*> screenCameras();

 private:
  void visit(const Object& object, const Mat4& parentWorld);
  void addShape(const MeshRenderer& renderer, const Mat4& world, int layer, std::vector<ShapeInstance>& into);
  void addModel(const MeshRenderer& renderer, const Mat4& world, int layer);
  void addParticles(ParticleEmitter& emitter, const Mat4& world, int layer);

  double time_ = 0;
};

}  // namespace dl

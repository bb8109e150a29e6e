#pragma once
// Plays a model's clip on a root object: each node of the model that has an
// object of its name under the root (the model's top node is the root object
// itself) moves that object, collider and children with it; the other nodes move
// in the pose of the root's MeshRenderer, when it draws this model. Keys are
// taken relative to the node's rest in the model, so an object keeps the place
// and rotation the scene gave it and moves from there.
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/render/Model.h"

namespace dl {

class Object;

class ModelPose {
 public:
  /// Finds the nodes' objects under `root` and notes where they rest now.
  void bind(Object& root, const Model& model);
  const Model* model() const { return model_; }
  /// Puts the model in its pose `t` seconds into `clip`.
  void apply(const ModelAnimation& clip, float t);

 private:
  struct Bound {
    Ref<Object> object;
    Vec3 restPosition;
    Quat restRotation;
    bool isTop = false;
  };

  const Model* model_ = nullptr;
  Ref<Object> root_;
  std::vector<Bound> bound_;  // one a node; empty objects for nodes without one
  // Kept between frames so a pose allocates nothing.
  std::vector<bool> ownObject_, moved_;
  std::vector<NodeTransform> objectPose_;
};

}  // namespace dl

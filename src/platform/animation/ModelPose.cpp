#include "platform/animation/ModelPose.h"

#include "platform/Object.h"
#include "platform/render/MeshRenderer.h"

namespace dl {

namespace {

Object* descendant(Object& o, const std::string& name) {
  for (size_t i = 0; i < o.childCount(); ++i) {
    Object* c = o.child(i);
    if (c->name == name) return c;
    if (Object* deeper = descendant(*c, name)) return deeper;
  }
  return nullptr;
}

}  // namespace

void ModelPose::bind(Object& root, const Model& model) {
  model_ = &model;
  root_ = &root;
  bound_.clear();
  for (const ModelNode& n : model.nodes) {
    bool top = n.parent < 0;
    Object* o = top ? &root : descendant(root, n.name);
    bound_.push_back(o ? Bound{o, o->localPosition(), o->localRotation(), top} : Bound{});
  }
}

void ModelPose::apply(const ModelAnimation& clip, float t) {
  if (!model_ || !root_) return;
  std::vector<NodeTransform> pose = model_->restPose();
  clip.apply(t, pose);
  auto* drawn = root_->getComponent<MeshRenderer>();
  std::vector<NodeTransform>* drawnPose = drawn && drawn->model == model_ ? &drawn->pose() : nullptr;
  std::vector<bool> moved(pose.size(), false);
  for (const ModelChannel& c : clip.channels)
    if (c.node >= 0 && static_cast<size_t>(c.node) < moved.size()) moved[static_cast<size_t>(c.node)] = true;
  for (size_t i = 0; i < bound_.size() && i < pose.size(); ++i) {
    const Bound& b = bound_[i];
    const NodeTransform& rest = model_->nodes[i].rest;
    if (drawnPose && i < drawnPose->size()) (*drawnPose)[i] = b.object ? rest : pose[i];  // an object moves for its node
    // What the clip leaves alone (the top node, turned by the animal's walk) stays as it is.
    if (!b.object || !moved[i]) continue;
    b.object->setLocalRotation(b.restRotation * rest.rotation.inverse() * pose[i].rotation);
    Vec3 shift = pose[i].position - rest.position;
    // The top node moves in the model's space, which is the root object's own.
    b.object->setLocalPosition(b.restPosition + (b.isTop ? b.restRotation * shift : shift));
  }
}

}  // namespace dl

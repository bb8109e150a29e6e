#include "platform/animation/ModelPose.h"

#include <algorithm>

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

// The drawn pose is the renderer's to work out when it is read; here only the
// nodes with objects of their own, which move colliders and children, are posed.
void ModelPose::apply(const ModelAnimation& clip, float t) {
  if (!model_ || !root_) return;
  const size_t nodes = std::min(bound_.size(), model_->nodes.size());
  ownObject_.assign(nodes, false);
  for (size_t i = 0; i < nodes; ++i) ownObject_[i] = static_cast<bool>(bound_[i].object);
  auto* drawn = root_->getComponent<MeshRenderer>();
  if (drawn && drawn->model == model_) drawn->poseFromClip(clip, t, ownObject_);
  moved_.assign(nodes, false);
  objectPose_.resize(nodes);
  for (const ModelChannel& c : clip.channels) {
    auto i = static_cast<size_t>(c.node);
    if (c.node < 0 || i >= nodes || !ownObject_[i]) continue;
    if (!moved_[i]) objectPose_[i] = model_->nodes[i].rest;
    moved_[i] = true;
    c.apply(t, objectPose_[i]);
  }
  for (size_t i = 0; i < nodes; ++i) {
    const Bound& b = bound_[i];
    // What the clip leaves alone (the top node, turned by the animal's walk) stays as it is.
    if (!moved_[i] || !b.object) continue;
    const NodeTransform& rest = model_->nodes[i].rest;
    b.object->setLocalRotation(b.restRotation * rest.rotation.inverse() * objectPose_[i].rotation);
    Vec3 shift = objectPose_[i].position - rest.position;
    // The top node moves in the model's space, which is the root object's own.
    b.object->setLocalPosition(b.restPosition + (b.isTop ? b.restRotation * shift : shift));
  }
}

}  // namespace dl

/*
 * Holds what a mesh object looks like: its pose, its passing flash of colour and the fields read
 * from scene data. Clip poses are worked out late: poseFromClip() only notes the request, and
 * settle() carries it out when the pose is next read or changed, so a pose replaced before anyone
 * looks costs no sampling.
 */
#include "platform/render/MeshRenderer.h"

#include <utility>

#include "platform/Engine.h"

namespace dl {

void FieldTraits<const Model*>::read(const Model*& v, const nlohmann::json& j, ReferenceResolver& r) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) detail::wrongType("model name", j);
  try {
    // A model that fails to load is reported as a field error, like a wrong type or an unknown
    // name.
    v = r.model(j.get<std::string>());
  } catch (const ModelError& e) {
    throw FieldError(e.what());
  }
  if (!v) throw FieldError("no model " + j.get<std::string>());
}

nlohmann::json FieldTraits<const Model*>::write(const Model* const& v) {
  return v ? nlohmann::json(v->name) : nlohmann::json(nullptr);
}

std::vector<NodeTransform>& MeshRenderer::pose() {
  // Settled first, so a waiting clip cannot later overwrite what the caller changes through the
  // returned reference.
  settle();
  if (posed_ != model) {
    pose_ = model ? model->restPose() : std::vector<NodeTransform>{};
    posed_ = model;
  }
  return pose_;
}

void MeshRenderer::poseFromClip(const ModelAnimation& clip, float time, const std::vector<bool>& ownObject) {
  pending_.clip = nullptr;  // the new clip's pose covers every node the old one did
  pose();
  // Only the pointer is kept, so the clip must outlive the next settle(); `ownObject` is copied.
  pending_.clip = &clip;
  pending_.time = time;
  pending_.ownObject = ownObject;
}

// Every node of the model the clip was taken for: the clip's, or its rest.
void MeshRenderer::settle() const {
  if (!pending_.clip || !posed_) return;
  // Cleared as it is taken, so each request is applied once and later edits to the pose survive.
  const ModelAnimation& clip = *std::exchange(pending_.clip, nullptr);
  for (size_t i = 0; i < pose_.size(); ++i) pose_[i] = posed_->nodes[i].rest;
  clip.apply(pending_.time, pose_);
  // Flagged nodes go back to rest after the clip has run; a list shorter than the pose leaves the
  // remaining nodes to the clip.
  for (size_t i = 0; i < pose_.size() && i < pending_.ownObject.size(); ++i)
    if (pending_.ownObject[i]) pose_[i] = posed_->nodes[i].rest;
}

// Unlike pose(), this does not start a rest pose when the model has changed.
const std::vector<NodeTransform>& MeshRenderer::currentPose() const {
  settle();
  return pose_;
}

bool MeshRenderer::setNodeTransform(const std::string& node, const NodeTransform& transform) {
  int i = model ? model->node(node) : -1;
  if (i < 0) return false;
  pose()[static_cast<size_t>(i)] = transform;
  return true;
}

NodeTransform MeshRenderer::nodeTransform(const std::string& node) const {
  settle();
  int i = model ? model->node(node) : -1;
  if (i < 0) return {};
  auto index = static_cast<size_t>(i);
  // Until a pose exists for the current model, the node's rest transform stands in.
  return posed_ == model && index < pose_.size() ? pose_[index] : model->nodes[index].rest;
}

void MeshRenderer::flash(Color tint, float seconds) {
  flashTint_ = tint;
  flashStart_ = Time::time();
  flashSeconds_ = seconds;
}

Color MeshRenderer::tintAt(double time) const {
  double since = time - flashStart_;
  if (flashSeconds_ <= 0 || since < 0 || since >= flashSeconds_) return {1, 1, 1, 1};
  // Fades linearly from the tint to white: 0.5 s into a 2 s flash, 0.75 is left, so a red of 3
  // gives 1 + 2 * 0.75 = 2.5.
  auto left = static_cast<float>(1 - since / flashSeconds_);
  auto fade = [&](float c) { return 1 + (c - 1) * left; };
  return {fade(flashTint_.r), fade(flashTint_.g), fade(flashTint_.b), 1};
}

DL_COMPONENT(MeshRenderer) {
  cls.field("shape", &MeshRenderer::shape)
      .field("model", &MeshRenderer::model)
      .field("color", &MeshRenderer::color)
      .field("size", &MeshRenderer::size)
      .field("texture", &MeshRenderer::texture)
      .field("textureTile", &MeshRenderer::textureTile)
      .field("worldTexture", &MeshRenderer::worldTexture)
      .field("castShadows", &MeshRenderer::castShadows);
}

}  // namespace dl

#include "platform/render/MeshRenderer.h"

#include "platform/Engine.h"

namespace dl {

void FieldTraits<const Model*>::read(const Model*& v, const nlohmann::json& j, ReferenceResolver& r) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) detail::wrongType("model name", j);
  try {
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
  if (posed_ != model) {
    pose_ = model ? model->restPose() : std::vector<NodeTransform>{};
    posed_ = model;
  }
  return pose_;
}

bool MeshRenderer::setNodeTransform(const std::string& node, const NodeTransform& transform) {
  int i = model ? model->node(node) : -1;
  if (i < 0) return false;
  pose()[static_cast<size_t>(i)] = transform;
  return true;
}

NodeTransform MeshRenderer::nodeTransform(const std::string& node) const {
  int i = model ? model->node(node) : -1;
  if (i < 0) return {};
  auto index = static_cast<size_t>(i);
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

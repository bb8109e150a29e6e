#include "platform/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace dl {

namespace {

float linear(float c) { return std::pow(std::max(c, 0.0f), 2.2f); }
Vec3 linear(Color c, float intensity) { return Vec3{linear(c.r), linear(c.g), linear(c.b)} * intensity; }

void pack(std::vector<float>& out, const Mat4& m, Color c, float stretch) {
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 4; ++col) out.push_back(m.at(r, col));
  out.insert(out.end(), {c.r, c.g, c.b, c.a, stretch});
}

// Scene colours are picked by eye, in the screen's gamma; lighting adds up light, so it works in linear terms.
Color linearColour(Color c) { return {linear(c.r), linear(c.g), linear(c.b), c.a}; }

size_t instanceCount(const std::vector<float>& packed) { return packed.size() / MeshBuffers::kInstanceFloats; }

// A matrix that puts everything outside the shadow map, where the sun shines.
Mat4 noShadows() {
  Mat4 m;
  m.m.fill(0);
  m.at(2, 3) = 3;
  m.at(3, 3) = 1;
  return m;
}

}  // namespace

SceneRenderer::SceneRenderer(Quality quality) : quality_(RenderQuality::of(quality)) {
  glGenBuffers(1, &instances_);
  meshes_ = std::make_unique<MeshBuffers>(instances_);
  sky_ = std::make_unique<SkyPass>();
  particles_ = std::make_unique<ParticlePass>();
}

SceneRenderer::~SceneRenderer() {
  if (target_.framebuffer) glDeleteFramebuffers(1, &target_.framebuffer);
  if (target_.colour) glDeleteRenderbuffers(1, &target_.colour);
  if (target_.depth) glDeleteRenderbuffers(1, &target_.depth);
  glDeleteBuffers(1, &instances_);
}

void SceneRenderer::draw(const RenderList& list, int width, int height) {
  if (list.cameras.empty()) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // meshes wind outwards in the scene's left-handed space
  glVertexAttrib4f(8, 1, 1, 1, 1);  // shapes have no vertex colours: white
  drawShadows(list, list.cameras.front());
  bindTarget(width, height);
  float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  bool first = true;
  for (const CameraView& camera : list.cameras) {
    glClear(GL_DEPTH_BUFFER_BIT);  // a higher camera draws over the ones below it
    drawCamera(list, camera, aspect, height, first);
    first = false;
  }
  resolveTarget(width, height);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// What `frustum` holds, in batches: a batch per shape mesh (opaque and
// see-through apart), one per textured shape, one per model primitive.
void SceneRenderer::gather(const RenderList& list, const Frustum& frustum, const CameraView& view, float focalPixels,
                           bool casters) {
  const Vec3 eye = view.position;
  packed_.clear();
  batches_.clear();
  constexpr size_t kMeshes = MeshBuffers::kShapeMeshes;
  std::array<std::vector<const ShapeInstance*>, 2 * kMeshes> buckets;
  std::vector<const ShapeInstance*> textured;
  for (const ShapeInstance& s : list.shapes) {
    bool blend = s.color.a < 1;
    if ((casters && (blend || !s.castsShadow)) || !view.draws(s.layer) || !frustum.intersectsSphere(s.centre, s.radius))
      continue;
    float distance = casters ? 1.0f : Vec3::distance(s.centre, eye);
    auto detail = detailOnScreen(s.radius, distance, focalPixels / quality_.detailBias);
    if (!detail) continue;
    if (!ShapeMesh::isRound(s.shape)) detail = ShapeDetail::High;
    if (s.texture && !casters) textured.push_back(&s);
    else buckets[MeshBuffers::shapeIndex(s.shape, *detail) + (blend ? kMeshes : 0)].push_back(&s);
  }
  // Near shapes first, so the depth test spares the pixels of what they hide.
  auto nearer = [&](const ShapeInstance* a, const ShapeInstance* b) {
    return (a->centre - eye).sqrMagnitude() < (b->centre - eye).sqrMagnitude();
  };
  for (size_t b = 0; b < kMeshes; ++b) std::sort(buckets[b].begin(), buckets[b].end(), nearer);
  for (size_t b = 0; b < buckets.size(); ++b) {
    if (buckets[b].empty()) continue;
    batches_.push_back({&meshes_->shape(b % kMeshes), instanceCount(packed_), buckets[b].size(), 0, 0, false, b >= kMeshes});
    for (const ShapeInstance* s : buckets[b]) pack(packed_, s->model, linearColour(s->color), s->stretch);
  }
  for (const ShapeInstance* s : textured) {
    batches_.push_back({&meshes_->shape(MeshBuffers::shapeIndex(s->shape, ShapeDetail::High)), instanceCount(packed_),
                        1, meshes_->picture(*s->texture), s->textureTile, s->worldTexture, s->color.a < 1});
    pack(packed_, s->model, {1, 1, 1, s->color.a}, s->stretch);  // the texture in place of the colour
  }
  std::map<std::pair<const Model*, int>, std::vector<const ModelInstance*>> models;
  for (const ModelInstance& m : list.models) {
    if ((casters && !m.castsShadow) || !view.draws(m.layer) || !frustum.intersectsSphere(m.centre, m.radius)) continue;
    if (!detailOnScreen(m.radius, casters ? 1.0f : Vec3::distance(m.centre, eye), focalPixels / quality_.detailBias))
      continue;
    models[{m.model, m.mesh}].push_back(&m);
  }
  for (auto& [key, instances] : models) {
    size_t first = instanceCount(packed_);
    for (const ModelInstance* m : instances) pack(packed_, m->world, m->tint, 0);
    for (const GpuMesh& p : meshes_->model(*key.first, key.second))
      if (!(casters && p.blend))
        batches_.push_back({&p, first, instances.size(), p.texture, p.worldTile, p.worldTile > 0, p.blend});
  }
}

void SceneRenderer::upload() {
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed_.size() * sizeof(float)), packed_.data(),
               GL_STREAM_DRAW);
}

void SceneRenderer::drawBatches(const SceneUniforms& u, bool blended) {
  for (const Batch& b : batches_) {
    if (b.blend != blended) continue;
    glUniform4f(u.baseColour, b.mesh->baseColor.r, b.mesh->baseColor.g, b.mesh->baseColor.b, b.mesh->baseColor.a);
    glUniform1i(u.textured, b.texture ? 1 : 0);
    glUniform2f(u.textureTile, b.tile, b.worldTexture ? 1.0f : 0.0f);
    if (b.texture) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, b.texture);
    }
    meshes_->draw(*b.mesh, b.first, b.count);
  }
}

void SceneRenderer::drawShadows(const RenderList& list, const CameraView& camera) {
  sun_ = {};
  for (const LightInstance& l : list.lights)
    if (l.type == LightType::Directional) {
      sun_ = {l.direction, linear(l.color, l.intensity)};
      break;
    }
  shadowsOn_ = sun_.direction.sqrMagnitude() > 0 && quality_.shadowSize > 0;
  if (!shadowsOn_) return;
  float reach = quality_.shadowDistance;
  Vec3 forward = camera.rotation * Vec3{0, 0, 1};
  shadows_.aim(sun_.direction, camera.position + forward * (reach * 0.5f), reach, quality_.shadowSize);
  gather(list, Frustum(shadows_.viewProjection()), camera, static_cast<float>(quality_.shadowSize) / (2 * reach), true);
  upload();
  shadows_.begin();
  const SceneUniforms& u = shader_.useDepth();
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, shadows_.viewProjection().m.data());
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);  // slopes facing away from the sun take a little more: no acne
  drawBatches(u, false);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::drawCamera(const RenderList& list, const CameraView& camera, float aspect, int height, bool first) {
  Mat4 viewProjection = Mat4::perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) *
                        Mat4::view(camera.position, camera.rotation);
  float focalPixels = 0.5f * static_cast<float>(height) / std::tan(camera.fieldOfView * kDegToRad * 0.5f);
  Frustum frustum(viewProjection);
  gather(list, frustum, camera, focalPixels, false);
  upload();
  const CameraView& base = list.cameras.front();  // the world's camera gives the fog to the ones over it
  std::vector<const LightInstance*> local;
  for (const LightInstance& l : list.lights)
    if (l.type != LightType::Directional) local.push_back(&l);
  std::sort(local.begin(), local.end(), [&](const LightInstance* a, const LightInstance* b) {
    return (a->position - base.position).sqrMagnitude() < (b->position - base.position).sqrMagnitude();
  });
  local.resize(std::min<size_t>(local.size(), SceneShader::kMaxLocalLights));
  const SceneUniforms& u = shader_.useColour(static_cast<int>(local.size()));
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.m.data());
  glUniform3f(u.cameraPosition, camera.position.x, camera.position.y, camera.position.z);
  setLighting(u, list, base);
  std::vector<float> positionRange, directionCone, colour;
  for (const LightInstance* l : local) {
    float edge = l->type == LightType::Spot ? std::cos(l->spotAngle * kDegToRad * 0.5f) : -2.0f;
    positionRange.insert(positionRange.end(), {l->position.x, l->position.y, l->position.z, std::max(l->range, 0.01f)});
    directionCone.insert(directionCone.end(), {l->direction.x, l->direction.y, l->direction.z, edge});
    Vec3 c = linear(l->color, l->intensity);
    colour.insert(colour.end(), {c.x, c.y, c.z});
  }
  if (!local.empty()) {
    auto count = static_cast<GLsizei>(local.size());
    glUniform4fv(u.localPositionRange, count, positionRange.data());
    glUniform4fv(u.localDirectionCone, count, directionCone.data());
    glUniform3fv(u.localColour, count, colour.data());
  }
  drawBatches(u, false);
  if (first) sky_->draw(camera, aspect, sun_.direction, sun_.colour);
  shader_.useColour(static_cast<int>(local.size()));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawBatches(u, true);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // A puff of dust is lit all round: by the sky, and on its sunward half by the sun.
  particles_->draw(list.particles, camera, viewProjection, frustum, skyLight() + sun_.colour * 0.7f);
}

// The sky lights what the sun does not reach: a share of the sun's light from
// above and a little starlight, so that a night stays readable.
Vec3 SceneRenderer::skyLight() const { return sun_.colour * 0.3f + Vec3{0.018f, 0.02f, 0.03f}; }

void SceneRenderer::setLighting(const SceneUniforms& u, const RenderList&, const CameraView& base) {
  Vec3 sky = skyLight();
  Vec3 ground = sky * 0.5f;  // bounced up from the ground
  glUniform3f(u.sunDirection, sun_.direction.x, sun_.direction.y, sun_.direction.z);
  glUniform3f(u.sunColour, sun_.colour.x, sun_.colour.y, sun_.colour.z);
  glUniform3f(u.skyAmbient, sky.x, sky.y, sky.z);
  glUniform3f(u.groundAmbient, ground.x, ground.y, ground.z);
  glUniform3f(u.fogColour, base.background.r, base.background.g, base.background.b);
  glUniform1f(u.fogDensity, 2.0f / std::max(base.farClip, 1.0f));
  Mat4 shadowMatrix = shadowsOn_ ? shadows_.viewProjection() : noShadows();
  glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, shadowMatrix.m.data());
  glUniform1f(u.shadowTexel, shadows_.texel());
  glUniform1f(u.shadowNormalOffset, shadowsOn_ ? shadows_.texelMetres() * 1.5f : 0.0f);
  glUniform1f(u.shadowFade, 0.08f);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows_.texture());
  glActiveTexture(GL_TEXTURE0);
}

// Multisampled when the quality asks for it; a target the driver refuses falls back to the window itself.
void SceneRenderer::bindTarget(int width, int height) {
  int samples = quality_.samples;
  if (samples > 0 && (target_.width != width || target_.height != height || target_.samples != samples)) {
    if (!target_.framebuffer) {
      glGenFramebuffers(1, &target_.framebuffer);
      glGenRenderbuffers(1, &target_.colour);
      glGenRenderbuffers(1, &target_.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, target_.colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, target_.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_.depth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    target_ = {target_.framebuffer, target_.colour, target_.depth, width, height, samples};
    if (!complete) quality_.samples = 0;
  }
  bool multisampled = quality_.samples > 0;
  glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? target_.framebuffer : 0);
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneRenderer::resolveTarget(int width, int height) {
  if (quality_.samples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace dl

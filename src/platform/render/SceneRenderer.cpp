#include "platform/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/StableSort.h"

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
  glGenQueries(2, queries_);
  meshes_ = std::make_unique<MeshBuffers>(instances_);
  sky_ = std::make_unique<SkyPass>();
  particles_ = std::make_unique<ParticlePass>();
}

SceneRenderer::~SceneRenderer() {
  glDeleteQueries(2, queries_);
  glDeleteBuffers(1, &instances_);
}

void SceneRenderer::draw(const RenderList& list, int width, int height, float scale) {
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
  work_ = {};
  float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  beginCount(queries_[1]);
  drawShadows(list, list.cameras.front(), aspect);
  endCount();
  target_.begin({width, height, scale, quality_.samples, quality_.edgeSmoothing});
  beginCount(queries_[0]);
  bool first = true;
  for (const CameraView& camera : list.cameras) {
    glClear(GL_DEPTH_BUFFER_BIT);  // a higher camera draws over the ones below it
    drawCamera(list, camera, aspect, target_.height(), first);
    first = false;
  }
  endCount();
  target_.finish();
  readCounts();
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void SceneRenderer::beginCount(unsigned query) {
  if (counting_) glBeginQuery(GL_SAMPLES_PASSED, query);
}

void SceneRenderer::endCount() {
  if (counting_) glEndQuery(GL_SAMPLES_PASSED);
}

void SceneRenderer::readCounts() {
  if (!counting_) return;
  GLuint64 world = 0, shadow = 0;
  glGetQueryObjectui64v(queries_[0], GL_QUERY_RESULT, &world);
  glGetQueryObjectui64v(queries_[1], GL_QUERY_RESULT, &shadow);
  work_.samplesPassed = static_cast<double>(world);
  work_.shadowSamples = static_cast<double>(shadow);
  work_.pixelSamples = static_cast<double>(target_.width()) * target_.height() * target_.samples();
  work_.shadowSize = shadowsOn_ ? quality_.shadowSize : 0;
}

// What `frustum` holds, in batches: a batch per shape mesh (opaque and
// see-through apart), one per textured shape, one per model primitive; the
// opaque ones nearest first, so the depth test spares the pixels of what they hide.
void SceneRenderer::gather(const RenderList& list, const Frustum& frustum, const CameraView& view, float focalPixels,
                           const Casters* casters) {
  packed_.clear();
  batches_.clear();
  gatherShapes(list, frustum, view, focalPixels, casters);
  gatherModels(list, frustum, view, focalPixels, casters);
  if (!casters)
    stableSort(batches_, [](const Batch& a, const Batch& b) {
      if (a.blend != b.blend) return !a.blend;
      return !a.blend && a.nearest < b.nearest;  // the see-through ones keep their order
    });
}

namespace {

float nearestOf(Vec3 centre, float radius, Vec3 eye) { return std::max(0.0f, Vec3::distance(centre, eye) - radius); }

}  // namespace

void SceneRenderer::gatherShapes(const RenderList& list, const Frustum& frustum, const CameraView& view,
                                 float focalPixels, const Casters* casters) {
  const Vec3 eye = view.position;
  constexpr size_t kMeshes = MeshBuffers::kShapeMeshes;
  std::array<std::vector<const ShapeInstance*>, 2 * kMeshes> buckets;
  std::vector<const ShapeInstance*> textured;
  for (const ShapeInstance& s : list.shapes) {
    bool blend = s.color.a < 1;
    if ((casters && (blend || !s.castsShadow)) || !view.draws(s.layer) || !frustum.intersectsSphere(s.centre, s.radius))
      continue;
    if (casters && !casters->view->mayShadow(s.centre, s.radius, casters->light)) continue;
    float distance = casters ? 1.0f : Vec3::distance(s.centre, eye);
    auto detail = detailOnScreen(s.radius, distance, focalPixels / quality_.detailBias);
    if (!detail) continue;
    if (!ShapeMesh::isRound(s.shape)) detail = ShapeDetail::High;
    if (s.texture && !casters) textured.push_back(&s);
    else buckets[MeshBuffers::shapeIndex(s.shape, *detail) + (blend ? kMeshes : 0)].push_back(&s);
  }
  auto nearer = [&](const ShapeInstance* a, const ShapeInstance* b) {
    return nearestOf(a->centre, a->radius, eye) < nearestOf(b->centre, b->radius, eye);
  };
  for (size_t b = 0; b < kMeshes; ++b) std::sort(buckets[b].begin(), buckets[b].end(), nearer);
  for (size_t b = 0; b < buckets.size(); ++b) {
    if (buckets[b].empty()) continue;
    const ShapeInstance& front = *buckets[b].front();
    batches_.push_back({&meshes_->shape(b % kMeshes), instanceCount(packed_), buckets[b].size(), 0, 0, false,
                        b >= kMeshes, nearestOf(front.centre, front.radius, eye)});
    for (const ShapeInstance* s : buckets[b]) pack(packed_, s->model, linearColour(s->color), s->stretch);
  }
  for (const ShapeInstance* s : textured) {
    batches_.push_back({&meshes_->shape(MeshBuffers::shapeIndex(s->shape, ShapeDetail::High)), instanceCount(packed_),
                        1, meshes_->picture(*s->texture), s->textureTile, s->worldTexture, s->color.a < 1,
                        nearestOf(s->centre, s->radius, eye)});
    pack(packed_, s->model, {1, 1, 1, s->color.a}, s->stretch);  // the texture in place of the colour
  }
}

void SceneRenderer::gatherModels(const RenderList& list, const Frustum& frustum, const CameraView& view,
                                 float focalPixels, const Casters* casters) {
  const Vec3 eye = view.position;
  std::map<std::pair<const Model*, int>, std::vector<const ModelInstance*>> models;
  for (const ModelInstance& m : list.models) {
    if ((casters && !m.castsShadow) || !view.draws(m.layer) || !frustum.intersectsSphere(m.centre, m.radius)) continue;
    if (casters && !casters->view->mayShadow(m.centre, m.radius, casters->light)) continue;
    if (!detailOnScreen(m.radius, casters ? 1.0f : Vec3::distance(m.centre, eye), focalPixels / quality_.detailBias))
      continue;
    models[{m.model, m.mesh}].push_back(&m);
  }
  for (auto& [key, instances] : models) {
    std::sort(instances.begin(), instances.end(), [&](const ModelInstance* a, const ModelInstance* b) {
      return nearestOf(a->centre, a->radius, eye) < nearestOf(b->centre, b->radius, eye);
    });
    size_t first = instanceCount(packed_);
    float nearest = nearestOf(instances.front()->centre, instances.front()->radius, eye);
    for (const ModelInstance* m : instances) pack(packed_, m->world, m->tint, 0);
    for (const GpuMesh& p : meshes_->model(*key.first, key.second))
      if (!(casters && p.blend))
        batches_.push_back({&p, first, instances.size(), p.texture, p.worldTile, p.worldTile > 0, p.blend, nearest});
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

// The map takes what the sun lights within its reach and may cast a shadow into
// the camera's view up to that reach: nothing behind the viewer or off to a side
// the sunlight leads away from.
void SceneRenderer::drawShadows(const RenderList& list, const CameraView& camera, float aspect) {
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
  float far = std::clamp(reach * 1.5f, camera.nearClip + 1, std::max(camera.farClip, camera.nearClip + 1));
  Frustum inView(Mat4::perspective(camera.fieldOfView, aspect, camera.nearClip, far) *
                 Mat4::view(camera.position, camera.rotation));
  Casters casters{&inView, sun_.direction};
  gather(list, Frustum(shadows_.viewProjection()), camera, static_cast<float>(quality_.shadowSize) / (2 * reach),
         &casters);
  upload();
  for (const Batch& b : batches_) work_.shadowInstances += static_cast<int>(b.count);
  shadows_.begin();
  const SceneUniforms& u = shader_.useDepth();
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, shadows_.viewProjection().m.data());
  // The map keeps the faces turned away from the sun: a lit face is compared with the
  // far side of its own solid, a part's thickness away, so it needs next to no bias and
  // shows no stripes, and a flat part lying on the ground casts from its underside, so
  // its shadow starts where it touches. Their own acne falls on faces the sun does not light.
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  drawBatches(u, false);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
}

void SceneRenderer::drawCamera(const RenderList& list, const CameraView& camera, float aspect, int height, bool first) {
  Mat4 viewProjection = Mat4::perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) *
                        Mat4::view(camera.position, camera.rotation);
  float focalPixels = 0.5f * static_cast<float>(height) / std::tan(camera.fieldOfView * kDegToRad * 0.5f);
  Frustum frustum(viewProjection);
  gather(list, frustum, camera, focalPixels, nullptr);
  upload();
  const SceneUniforms& u = useLights(list, list.cameras.front());  // the world's camera gives the fog to the ones over it
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.m.data());
  glUniform3f(u.cameraPosition, camera.position.x, camera.position.y, camera.position.z);
  drawBatches(u, false);
  if (first) sky_->draw(camera, aspect, sun_.direction, sun_.colour);
  shader_.useColour(localLights_, quality_.shadowTaps);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawBatches(u, true);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // A puff of dust is lit all round: by the sky, and on its sunward half by the sun.
  particles_->draw(list.particles, camera, viewProjection, frustum, skyLight() + sun_.colour * 0.7f);
}

// The colour shader for the point and spot lights nearest the world's camera, with them and the sun set.
const SceneUniforms& SceneRenderer::useLights(const RenderList& list, const CameraView& base) {
  std::vector<const LightInstance*> local;
  for (const LightInstance& l : list.lights)
    if (l.type != LightType::Directional) local.push_back(&l);
  std::sort(local.begin(), local.end(), [&](const LightInstance* a, const LightInstance* b) {
    return (a->position - base.position).sqrMagnitude() < (b->position - base.position).sqrMagnitude();
  });
  local.resize(std::min<size_t>(local.size(), SceneShader::kMaxLocalLights));
  localLights_ = static_cast<int>(local.size());
  const SceneUniforms& u = shader_.useColour(localLights_, quality_.shadowTaps);
  setLighting(u, base);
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
  return u;
}

// The sky lights what the sun does not reach: a share of the sun's light from
// above and a little starlight, so that a night stays readable.
Vec3 SceneRenderer::skyLight() const { return sun_.colour * 0.3f + Vec3{0.018f, 0.02f, 0.03f}; }

void SceneRenderer::setLighting(const SceneUniforms& u, const CameraView& base) {
  Vec3 sky = skyLight();
  Vec3 ground = sky * 0.5f;  // bounced up from the ground
  glUniform3f(u.sunDirection, sun_.direction.x, sun_.direction.y, sun_.direction.z);
  glUniform3f(u.sunColour, sun_.colour.x, sun_.colour.y, sun_.colour.z);
  glUniform3f(u.skyAmbient, sky.x, sky.y, sky.z);
  glUniform3f(u.groundAmbient, ground.x, ground.y, ground.z);
  Color fog = linearColour(base.background);
  glUniform3f(u.fogColour, fog.r, fog.g, fog.b);
  // 1 - e^-(d k)^2 as the shader's 1 - 2^-(d² k² log2 e), with k = 2 / the far clip.
  float k = 2.0f / std::max(base.farClip, 1.0f);
  glUniform1f(u.fogDensity, k * k * std::numbers::log2e_v<float>);
  Mat4 shadowMatrix = shadowsOn_ ? shadows_.viewProjection() : noShadows();
  glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, shadowMatrix.m.data());
  glUniform1f(u.shadowTexel, shadows_.texel());
  glUniform1f(u.shadowNormalOffset, shadowsOn_ ? shadows_.texelMetres() * 0.5f : 0.0f);
  glUniform1f(u.shadowFade, 0.08f);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows_.texture());
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace dl

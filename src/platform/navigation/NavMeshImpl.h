#pragma once
// Private to the navigation kit: the Detour objects behind NavMesh.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

#include "platform/navigation/NavMesh.h"

namespace dl {

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
  void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

struct NavMesh::Impl {
  NavBuildSettings settings;
  std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query;
  dtQueryFilter filter;  // every area, every flag

  /// The polygon nearest to `point` within `halfExtents`, and the point on it.
  dtPolyRef nearest(Vec3 point, Vec3 halfExtents, Vec3& onMesh) const;
};

inline const float* asFloats(const Vec3& v) { return &v.x; }
inline float* asFloats(Vec3& v) { return &v.x; }

}  // namespace dl

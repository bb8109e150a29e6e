// A navigation mesh cache file of any content: refused with a reason or read into a
// mesh that answers queries. Inputs starting with an odd byte are damage done to a
// real mesh's saved bytes (pairs of a 16-bit place and a byte to put there, behind the
// checksum, as a file made to pass it would be), so the fuzzer reaches the tiles'
// checks; the others are whole files, checksum and all.
#include <cstring>

#include "FuzzSupport.h"
#include "platform/Log.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationSystem.h"

namespace {

const std::vector<std::uint8_t>& realMesh() {
  static const std::vector<std::uint8_t> bytes = [] {
    dl::Log::setEcho(false);
    dl::NavGeometry g;
    g.addBoxTop({0, -0.5f, 0}, {20, 0.5f, 20});
    g.obstacles.push_back({{3, 1, 3}, {2, 1, 4}, dl::Quat::euler({0, 30, 0})});
    dl::NavBuildSettings settings;
    settings.tileCells = 48;  // several tiles
    return dl::NavMesh::build(g, settings)->save();
  }();
  return bytes;
}

void query(const dl::NavMesh& mesh) {
  dl::Vec3 hit;
  float distance = 0;
  for (float x = -12; x <= 12; x += 6) {
    (void)mesh.samplePosition({x, 1, x / 2}, 2, hit);
    (void)mesh.findClosestEdge({x, 0, -x}, distance, hit);
  }
  std::vector<dl::Vec3> corners;
  (void)mesh.findPath({-12, 0, -12}, {12, 0, 12}, corners);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<dl::NavMesh> mesh;
  if (size > 0 && data[0] % 2 == 1) {
    std::vector<std::uint8_t> bytes = realMesh();
    for (size_t i = 1; i + 3 <= size; i += 3) {
      std::uint16_t at = 0;
      std::memcpy(&at, data + i, sizeof at);
      bytes[at % bytes.size()] = data[i + 2];
    }
    mesh = dl::NavMesh::load(bytes);
  } else {
    mesh = dl::NavigationSystem::fromCacheText(dl::fuzz::text(data, size));
  }
  if (mesh) query(*mesh);
  dl::Log::clear();
  return 0;
}

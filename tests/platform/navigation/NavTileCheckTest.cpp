// A mesh cache whose checksum holds can still carry tiles made to hurt: Detour follows
// a tile's counts and indices without bounds, so each is checked before it is added.
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/Log.h"
#include "platform/navigation/NavMesh.h"

namespace dl {
namespace {

// The saved bytes of a one-tile floor, and where its tile's parts start.
struct SavedFloor {
  std::vector<std::uint8_t> bytes;
  size_t tile = 4 + 4 + sizeof(NavBuildSettings) + sizeof(dtNavMeshParams) + 4 + 4;

  SavedFloor() {
    NavGeometry g;
    g.addBoxTop({0, -0.5f, 0}, {8, 0.5f, 8});
    bytes = NavMesh::build(g)->save();
  }
  dtMeshHeader header() const {
    dtMeshHeader h;
    std::memcpy(&h, bytes.data() + tile, sizeof h);
    return h;
  }
  void setHeader(const dtMeshHeader& h) { std::memcpy(bytes.data() + tile, &h, sizeof h); }
  size_t firstPoly() const { return tile + ((sizeof(dtMeshHeader) + 3) & ~size_t{3}) + 12 * header().vertCount; }
  dtPoly poly() const {
    dtPoly p;
    std::memcpy(&p, bytes.data() + firstPoly(), sizeof p);
    return p;
  }
  void setPoly(const dtPoly& p) { std::memcpy(bytes.data() + firstPoly(), &p, sizeof p); }
};

struct TileDamage {
  const char* why;
  std::function<void(SavedFloor&)> damage;
};

class NavTileDamage : public testing::TestWithParam<TileDamage> {};

TEST_P(NavTileDamage, IsRefusedBeforeDetourSeesIt) {
  SavedFloor saved;
  ASSERT_NE(NavMesh::load(saved.bytes), nullptr);
  GetParam().damage(saved);
  Log::clear();
  EXPECT_EQ(NavMesh::load(saved.bytes), nullptr);
  const std::string want = std::string("navigation: cannot read mesh: damaged tile: ") + GetParam().why;
  EXPECT_NE(std::find(Log::lines().begin(), Log::lines().end(), want), Log::lines().end())
      << (Log::lines().empty() ? "no log" : Log::lines().back());
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, NavTileDamage,
    testing::Values(TileDamage{"counts out of range", [](SavedFloor& s) {
                                 dtMeshHeader h = s.header();
                                 h.polyCount = -1;
                                 s.setHeader(h);
                               }},
                    TileDamage{"shorter than its counts say", [](SavedFloor& s) {
                                 dtMeshHeader h = s.header();
                                 h.detailTriCount += 5000;
                                 s.setHeader(h);
                               }},
                    TileDamage{"a corner out of range", [](SavedFloor& s) {
                                 dtPoly p = s.poly();
                                 p.verts[0] = 60000;
                                 s.setPoly(p);
                               }},
                    TileDamage{"a neighbour out of range", [](SavedFloor& s) {
                                 dtPoly p = s.poly();
                                 p.neis[0] = 5000;
                                 s.setPoly(p);
                               }},
                    TileDamage{"a polygon of no or too many corners", [](SavedFloor& s) {
                                 dtPoly p = s.poly();
                                 p.vertCount = 200;
                                 s.setPoly(p);
                               }},
                    // Detour reads every polygon that is not an off-mesh link as ground, so
                    // a type of neither kind must not slip past the ground polygon's checks.
                    TileDamage{"a polygon of an unknown type", [](SavedFloor& s) {
                                 dtPoly p = s.poly();
                                 p.setType(3);
                                 s.setPoly(p);
                               }},
                    TileDamage{"off-mesh polygons out of range", [](SavedFloor& s) {
                                 dtMeshHeader h = s.header();
                                 h.offMeshBase = h.polyCount + 1;
                                 s.setHeader(h);
                               }}));

// A query walks every grid cell its box covers: a grid of specks would make it hang.
TEST(NavMeshParams, AGridOfTinyTilesIsRefused) {
  SavedFloor saved;
  dtNavMeshParams params;
  const size_t at = 4 + 4 + sizeof(NavBuildSettings);
  std::memcpy(&params, saved.bytes.data() + at, sizeof params);
  params.tileWidth = 1e-6f;
  std::memcpy(saved.bytes.data() + at, &params, sizeof params);
  Log::clear();
  EXPECT_EQ(NavMesh::load(saved.bytes), nullptr);
  const std::string want = "navigation: cannot read mesh: tiles smaller than a quarter unit or larger than the map";
  EXPECT_NE(std::find(Log::lines().begin(), Log::lines().end(), want), Log::lines().end());
}

}  // namespace
}  // namespace dl

#pragma once
// Checks a mesh tile read back from the cache before Detour is given it: Detour lays
// a tile out from the counts in its header and follows the indices inside it without
// a bound, so a damaged or hostile tile would read and write outside its memory.
#include <cstddef>
#include <string>

struct dtNavMeshParams;

namespace dl {

/// Why the tile's bytes cannot be a tile of a mesh with `params`; empty when they can.
std::string invalidTile(const unsigned char* data, std::size_t size, const dtNavMeshParams& params);

/// Why a mesh with `params` is not one the game builds (too many tiles or polygons for
/// its memory); empty when it is.
std::string invalidMeshParams(const dtNavMeshParams& params);

}  // namespace dl

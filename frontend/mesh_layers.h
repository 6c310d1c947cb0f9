#pragma once
// The order lit meshes are painted in. Meshes with a negative sorting order lie on the ground
// (the floor, marks on it, blob shadows): they are painted first, lowest order first, so
// nothing standing on them is hidden however the painter's depths of their large faces fall.
// Every other mesh is painted far to near, its sorting order only breaking ties.

namespace frontend {

inline bool paintedBefore(float depthA, int orderA, float depthB, int orderB) {
  const bool groundA = orderA < 0, groundB = orderB < 0;
  if (groundA != groundB) return groundA;
  if (groundA && orderA != orderB) return orderA < orderB;
  if (depthA != depthB) return depthA > depthB;
  return orderA < orderB;
}

}  // namespace frontend

#pragma once
// MeshPainter: the lit primitive meshes of a camera's view as triangles on the output, in the
// painter's order of mesh_layers.h (ties kept in the order the meshes were given). Faces
// turned away or wholly beyond one side of the view are dropped, the rest clipped to the near
// plane and a guard band (clip_polygon.h) and shaded by the scene's one light. A round mesh
// whose box covers fewer than 32 pixels across on the output is drawn in coarse detail
// (primitive_mesh.h).
//
// A mesh's faces are a function of its placement, shape, colour and sorting order and of the
// camera and output: when none of these changed since the frame before (the floor, marks on
// it and buildings under a still camera), its faces are taken from that frame rather than
// transformed, culled and shaded anew. What is kept is compared bit for bit, so a frame is
// painted exactly as if nothing had been kept.
//
// A face (a triangle or a flat quad, primitive_mesh.h) is shaded once and its corners made
// straight into the layout SDL reads; each of its triangles has a key. The keys are sorted by
// radix on their bits that differ, and the list is handed the painter's corners in the order
// made, shared rather than copied, with the painting order as indices into them, so no face is
// moved to its place. The list may be submitted until the painter paints again.
//
// The lists are kept from frame to frame: once they have grown to a frame's size, painting
// allocates nothing.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"
#include "frontend/draw_list.h"
#include "frontend/uninitialised_allocator.h"

namespace engine {
class Camera;
}

namespace frontend {

class MeshPainter {
 public:
  // Adds the faces of `meshes` seen through `camera` on a width x height output to `out`.
  void paint(const engine::Camera& camera, std::span<const engine::MeshRenderer* const> meshes, int width, int height,
             DrawList& out);

  // Meshes of the last paint whose faces were taken from the frame before, and those made anew.
  size_t meshesKept() const { return kept_; }
  size_t meshesMade() const { return made_; }
  // The memory the kept lists hold: it changes only when one of them grows.
  size_t reservedBytes() const;

 private:
  // Everything a mesh's faces depend on besides the camera, compared bit for bit.
  struct Placement {
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Vec3 scale;
    engine::Color color;
    int32_t sortingOrder;
    int32_t shape;
  };
  // Everything they depend on of the camera and the output.
  struct View {
    engine::Mat4 view, projection;
    engine::Vec3 eye, forward;
    int32_t orthographic, width, height;
  };
  // No padding: every byte of these is a member's, compared.
  static_assert(sizeof(Placement) == 2 * sizeof(engine::Vec3) + sizeof(engine::Quat) + sizeof(engine::Color) + 2 * sizeof(int32_t));
  static_assert(sizeof(View) == 2 * sizeof(engine::Mat4) + 2 * sizeof(engine::Vec3) + 3 * sizeof(int32_t));
  // Lists whose room is made for the caller to fill (the sort's, written whole by each sort
  // before they are read; the kept keys, written as they are taken from the frame before).
  template <class T>
  using Scratch = std::vector<T, UninitialisedAllocator<T>>;
  struct FaceKey {
    uint64_t key;    // paintKey: lowest painted first within its group
    uint32_t index;  // its face's first corner in the frame's vertices; kSecondHalf, kBlended
  };
  struct Made {  // one mesh's faces in a frame's lists
    const engine::MeshRenderer* mesh;
    Placement placement;
    uint32_t firstVertex, vertexCount;  // in the frame's vertices
    uint32_t firstKey, keyCount;        // in the keys of its group
  };
  // The two groups painted apart: the ground layer, then the rest.
  static constexpr int kGroundGroup = 0, kRestGroup = 1;
  struct Frame {  // one frame's faces, in the order made
    Scratch<PlainVertex> vertices;  // their corners on the output, one colour a face
    Scratch<FaceKey> keys[2];  // of each group's faces, in the order made
    std::vector<Made> meshes;
    std::vector<int32_t> lookup;  // indices into meshes by their mesh's address, open addressing; -1 empty
    const Made* find(const engine::MeshRenderer* mesh) const;
    void index();
  };
  struct ProjectedCorner {  // a mesh corner as the mesh being made places it
    engine::Vec4 clip;
    SDL_FPoint at;     // on the output, when inBand
    unsigned outside;  // outsideView's bits
    bool inBand;       // withinGuardBand
    uint32_t stamp;    // the mesh it was placed for (stamp_ then)
  };
  static constexpr uint32_t kBlended = 0x80000000U, kSecondHalf = 0x40000000U, kCornerMask = kSecondHalf - 1;
  // A face's key while sorted, or the 32 bits of it within which its group's keys differ.
  using WideKey = FaceKey;
  struct NarrowKey {
    uint32_t key;
    uint32_t index;
  };

  void make(const engine::MeshRenderer& mesh, const Placement& p, const View& v, const engine::Mat4& viewProj, Frame& into);
  // Writes the faces of one group in their order to `out`, as FaceKey::index.
  void sortGroup(const Scratch<FaceKey>& keys, uint32_t* out);
  template <class Key>
  void radixSort(const Scratch<FaceKey>& keys, int from, uint64_t varying, Scratch<Key> (&buffers)[2], uint32_t* out);
  void sortAndEmit(const Frame& frame, DrawList& out);

  Frame frames_[2];
  int current_ = 0;
  View lastView_{};
  bool haveLastView_ = false;
  std::vector<ProjectedCorner> corners_;
  uint32_t stamp_ = 0;
  Scratch<uint32_t> order_;  // faces in painting order, as FaceKey::index
  Scratch<WideKey> wide_[2];
  Scratch<NarrowKey> narrow_[2];
  Scratch<uint32_t> counts_;  // the radix sort's buckets, a row per digit
  size_t kept_ = 0, made_ = 0;
};

}  // namespace frontend

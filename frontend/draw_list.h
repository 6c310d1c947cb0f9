#pragma once
// DrawList: one frame's drawing, prepared before any of it reaches SDL: the clear colour, then
// calls in painting order, each either a run of triangles (one texture or none, one blend mode)
// or a copy of a texture into a rectangle with a tint. Triangles that follow each other with
// the same texture and blend mode share one call. The lists keep their memory from frame to
// frame, so a steady frame allocates nothing; vertices a caller keeps may be shared rather
// than copied. submit() hands it all to an SDL_Renderer; the textures and shared vertices must
// still be alive then.

#include <span>
#include <vector>

#include "frontend/sdl_handles.h"
#include "frontend/uninitialised_allocator.h"

namespace frontend {

// A corner of an untextured triangle: where it lands on the output and its colour.
struct PlainVertex {
  SDL_FPoint at;
  SDL_Color color;
};

class DrawList {
 public:
  void clear(SDL_Color background);

  // Triangles over `vertices`; `indices` count from the first of them.
  void addTriangles(SDL_Texture* texture, SDL_BlendMode blend, std::span<const SDL_Vertex> vertices, std::span<const int> indices);
  // Room for `count` more triangles of three vertices each, in order, for the caller to fill.
  std::span<SDL_Vertex> appendTriangles(SDL_Texture* texture, SDL_BlendMode blend, size_t count);
  // Names `vertices` for the untextured triangles of the appendIndexed calls that follow, by
  // index from the first of them, until other vertices are named. They stay the caller's, not
  // copied: they must stay alive and unchanged for every submit until the list is cleared.
  void shareVertices(std::span<const PlainVertex> vertices);
  // Room for `count` triangles over the vertices of the last shareVertices, three indices
  // each, for the caller to fill.
  std::span<int> appendIndexed(SDL_BlendMode blend, size_t count);
  // A triangle fan over `vertices` (a convex outline).
  void addFan(SDL_Texture* texture, SDL_BlendMode blend, std::span<const SDL_Vertex> vertices);
  // A copy of `source` (all of the texture when its width is 0) into `where`.
  void addCopy(SDL_Texture* texture, const SDL_Rect& source, const SDL_FRect& where, SDL_Color tint);

  void submit(SDL_Renderer* renderer) const;

  size_t calls() const { return calls_.size(); }
  size_t triangles() const { return indices_.size() / 3; }
  // The memory its lists hold: it changes only when one of them grows.
  size_t reservedBytes() const;

 private:
  struct Call {
    SDL_Texture* texture;
    SDL_BlendMode blend;
    bool copy;
    const PlainVertex* shared;                             // triangles: over these, or over the list's own
    int firstVertex, vertexCount, firstIndex, indexCount;  //   vertices from firstVertex when null
    SDL_Rect source;                                       // copies
    SDL_FRect where;
    SDL_Color tint;
  };
  Call& openCall(SDL_Texture* texture, SDL_BlendMode blend);

  SDL_Color background_{0, 0, 0, 255};
  std::span<const PlainVertex> shared_;  // the vertices of the last shareVertices
  // Room made by appendTriangles is the caller's to fill: it is not cleared first.
  std::vector<SDL_Vertex, UninitialisedAllocator<SDL_Vertex>> vertices_;
  std::vector<int, UninitialisedAllocator<int>> indices_;
  std::vector<Call> calls_;
};

}  // namespace frontend

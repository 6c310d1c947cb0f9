/*
 * Collects a frame's triangles and texture copies in flat vertex, index and call arrays, and
 * replays them to SDL in the order they were added. Triangles with vertices of their own go
 * through openCall, which picks the call to extend, and the adding method then raises that call's
 * counts by what it appended. appendIndexed does its own matching, for triangles over shared
 * vertices. Indices count from the first vertex of their call, because submit hands SDL a pointer
 * to that vertex.
 */
#include "frontend/draw_list.h"

#include "frontend/kept_bytes.h"

namespace frontend {

void DrawList::clear(SDL_Color background) {
  background_ = background;
  vertices_.clear();
  indices_.clear();
  calls_.clear();
  // From here on appendIndexed gives an empty span until shareVertices names vertices again.
  shared_ = {};
}

DrawList::Call& DrawList::openCall(SDL_Texture* texture, SDL_BlendMode blend) {
  // New vertices join the last call when they follow its own.
  if (!calls_.empty()) {
    Call& last = calls_.back();
    // Only the last call is a candidate: joining an earlier one would paint the new triangles
    // before whatever was added in between.
    if (!last.copy && !last.shared && last.texture == texture && last.blend == blend &&
        static_cast<size_t>(last.firstVertex) + static_cast<size_t>(last.vertexCount) == vertices_.size())
      return last;
  }
  return calls_.emplace_back(
      Call{texture, blend, false, nullptr, static_cast<int>(vertices_.size()), 0, static_cast<int>(indices_.size()), 0, {}, {}, {}});
}

void DrawList::addTriangles(SDL_Texture* texture, SDL_BlendMode blend, std::span<const SDL_Vertex> vertices,
                            std::span<const int> indices) {
  if (vertices.empty() || indices.empty()) return;
  Call& call = openCall(texture, blend);
  // If the call already holds 6 vertices, the caller's indices 0, 1, 2 are stored as 6, 7, 8.
  const int base = call.vertexCount;
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  for (const int i : indices) indices_.push_back(base + i);
  call.vertexCount += static_cast<int>(vertices.size());
  call.indexCount += static_cast<int>(indices.size());
}

std::span<SDL_Vertex> DrawList::appendTriangles(SDL_Texture* texture, SDL_BlendMode blend, size_t count) {
  if (count == 0) return {};
  Call& call = openCall(texture, blend);
  const size_t first = vertices_.size();
  const int base = call.vertexCount;
  const int n = static_cast<int>(3 * count);
  // This may move the array, so a span returned by an earlier appendTriangles must be filled
  // before anything else is added.
  vertices_.resize(first + 3 * count);
  const size_t firstIndex = indices_.size();
  indices_.resize(firstIndex + 3 * count);
  int* index = indices_.data() + firstIndex;
  for (int i = 0; i < n; ++i) index[i] = base + i;
  call.vertexCount += n;
  call.indexCount += n;
  return {vertices_.data() + first, 3 * count};
}

void DrawList::shareVertices(std::span<const PlainVertex> vertices) { shared_ = vertices; }

std::span<int> DrawList::appendIndexed(SDL_BlendMode blend, size_t count) {
  if (count == 0 || shared_.empty()) return {};
  const int vertexCount = static_cast<int>(shared_.size());
  Call* call = calls_.empty() ? nullptr : &calls_.back();
  // The same vertices means the same address and the same count. vertexCount covers the whole
  // shared span from the start, so extending the call raises only its index count.
  if (!call || call->copy || call->blend != blend || call->shared != shared_.data() || call->vertexCount != vertexCount)
    call = &calls_.emplace_back(Call{nullptr, blend, false, shared_.data(), 0, vertexCount, static_cast<int>(indices_.size()), 0, {}, {}, {}});
  const size_t firstIndex = indices_.size();
  indices_.resize(firstIndex + 3 * count);
  call->indexCount += static_cast<int>(3 * count);
  return {indices_.data() + firstIndex, 3 * count};
}

void DrawList::addFan(SDL_Texture* texture, SDL_BlendMode blend, std::span<const SDL_Vertex> vertices) {
  if (vertices.size() < 3) return;
  Call& call = openCall(texture, blend);
  const int base = call.vertexCount;
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  // Five vertices give the triangles 0 1 2, 0 2 3 and 0 3 4: two fewer than there are vertices,
  // which is what the index count below relies on.
  for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
    indices_.push_back(base);
    indices_.push_back(base + i);
    indices_.push_back(base + i + 1);
  }
  call.vertexCount += static_cast<int>(vertices.size());
  call.indexCount += 3 * (static_cast<int>(vertices.size()) - 2);
}

void DrawList::addCopy(SDL_Texture* texture, const SDL_Rect& source, const SDL_FRect& where, SDL_Color tint) {
  if (!texture) return;
  // A copy owns no vertices or indices. As the last call it also makes triangles that follow open
  // a new call, which keeps the painting order.
  calls_.push_back(Call{texture, SDL_BLENDMODE_BLEND, true, nullptr, 0, 0, 0, 0, source, where, tint});
}

size_t DrawList::reservedBytes() const { return keptBytes(vertices_, indices_, calls_); }

void DrawList::submit(SDL_Renderer* renderer) const {
  // The clear is opaque whatever alpha the background has.
  SDL_SetRenderDrawColor(renderer, background_.r, background_.g, background_.b, 255);
  SDL_RenderClear(renderer);
  for (const Call& c : calls_) {
    if (c.copy) {
      // The tint stays set on the texture after the copy, so each copy sets both colour and alpha
      // again.
      SDL_SetTextureColorMod(c.texture, c.tint.r, c.tint.g, c.tint.b);
      SDL_SetTextureAlphaMod(c.texture, c.tint.a);
      SDL_RenderCopyF(renderer, c.texture, c.source.w > 0 ? &c.source : nullptr, &c.where);
      continue;
    }
    SDL_SetRenderDrawBlendMode(renderer, c.blend);
    if (c.shared) {
      constexpr int stride = sizeof(PlainVertex);
      // SDL steps through the PlainVertex array by stride, reading position and colour in place;
      // with no texture it needs no texture coordinates.
      SDL_RenderGeometryRaw(renderer, nullptr, &c.shared->at.x, stride, &c.shared->color, stride, nullptr, 0, c.vertexCount,
                            indices_.data() + c.firstIndex, c.indexCount, sizeof(int));
      continue;
    }
    SDL_RenderGeometry(renderer, c.texture, vertices_.data() + c.firstVertex, c.vertexCount, indices_.data() + c.firstIndex,
                       c.indexCount);
  }
}

}  // namespace frontend

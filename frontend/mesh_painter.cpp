#include "frontend/mesh_painter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "frontend/clip_polygon.h"
#include "frontend/kept_bytes.h"
#include "frontend/mesh_layers.h"
#include "frontend/primitive_mesh.h"

namespace frontend {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

namespace {

// The one light of every scene: from above, a little from the front and the left, like the
// sun of a default outdoor scene; faces turned away keep the ambient share.
const Vec3 kLightDirection = glm::normalize(Vec3(-0.32f, -0.77f, 0.55f));
constexpr float kAmbient = 0.42f;

// A colour channel within 0..255, not yet rounded.
float channel(float v) { return std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 255.f; }

// The painter's order of frontend/mesh_layers.h: the ground layer (a negative sorting order)
// before everything else, by its sorting order, then far before near; everything else far
// before near, then by its sorting order. Each of the two is ordered by one unsigned key,
// lowest painted first, in which the depth's bits are made to sort as unsigned integers
// (negated, so that far comes first). A ground face's depth keeps its 31 highest bits.
uint64_t paintKey(float depth, int sortingOrder) {
  uint32_t bits = std::bit_cast<uint32_t>(std::isnan(depth) ? 0.f : -depth);
  bits = bits & 0x80000000U ? ~bits : bits | 0x80000000U;
  const uint64_t order = static_cast<uint32_t>(sortingOrder);
  if (isGroundLayer(sortingOrder)) return (order ^ 0x80000000U) << 32 | bits >> 1;
  return static_cast<uint64_t>(bits) << 32 | order;
}

// A clip-space point on the output, in pixels.
SDL_FPoint project(const Vec4& p, float width, float height) {
  const float iw = p.w > 1e-6f ? 1.f / p.w : 1e6f;
  return {(p.x * iw * 0.5f + 0.5f) * width, (1.f - (p.y * iw * 0.5f + 0.5f)) * height};
}

// Bit-for-bit equality of plain records (no padding, so every byte is a member's).
template <class T>
bool sameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The radix sort's digits: 11 bits, whose buckets stay in the nearest cache, or up to 13 for
// many keys when that takes fewer passes over them.
constexpr int kNarrowDigit = 11, kWideDigit = 13;
constexpr size_t kManyKeys = 8192;
constexpr int kMaxDigits = (64 + kNarrowDigit - 1) / kNarrowDigit;

// Places digits of `width` bits over the set bits of `varying`, each from the lowest such bit
// the digits below do not cover; returns how many.
int placeDigits(uint64_t varying, int width, int (&shift)[kMaxDigits]) {
  int digits = 0;
  for (uint64_t left = varying; left;) {
    const int at = std::countr_zero(left);
    shift[digits++] = at;
    left = at + width >= 64 ? 0 : left & (~uint64_t{0} << (at + width));
  }
  return digits;
}

// Round meshes whose box covers fewer pixels than this across on the output are drawn in
// coarse detail: a coarse ball that size differs from the full one by under a pixel at its rim.
constexpr float kCoarseBelow = 32.f;

// The most corners a triangle cut by the view's sides is made of: its polygon of up to
// kMaxClippedCorners corners as a fan of quads and a last triangle from its first corner.
constexpr size_t kMostCornersCut = 4 * ((kMaxClippedCorners - 2) / 2) + 3 * ((kMaxClippedCorners - 2) % 2);

size_t slotOf(const engine::MeshRenderer* mesh, size_t mask) {
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(mesh) >> 4) * 0x9E3779B97F4A7C15ULL >> 32) & mask;
}

}  // namespace

const MeshPainter::Made* MeshPainter::Frame::find(const engine::MeshRenderer* mesh) const {
  if (lookup.empty()) return nullptr;
  const size_t mask = lookup.size() - 1;
  for (size_t i = slotOf(mesh, mask); lookup[i] >= 0; i = (i + 1) & mask)
    if (const Made& m = meshes[static_cast<size_t>(lookup[i])]; m.mesh == mesh) return &m;
  return nullptr;
}

void MeshPainter::Frame::index() {
  size_t size = 64;
  while (size < 2 * meshes.size()) size *= 2;
  lookup.assign(size, -1);
  const size_t mask = size - 1;
  for (size_t k = 0; k < meshes.size(); ++k) {
    size_t i = slotOf(meshes[k].mesh, mask);
    while (lookup[i] >= 0) i = (i + 1) & mask;
    lookup[i] = static_cast<int32_t>(k);
  }
}

size_t MeshPainter::reservedBytes() const {
  size_t bytes = keptBytes(corners_, order_, wide_[0], wide_[1], narrow_[0], narrow_[1], counts_);
  for (const Frame& f : frames_) bytes += keptBytes(f.vertices, f.keys[0], f.keys[1], f.meshes, f.lookup);
  return bytes;
}

void MeshPainter::paint(const engine::Camera& camera, std::span<const engine::MeshRenderer* const> meshes, int width, int height,
                        DrawList& out) {
  View view{};  // value-initialised: no byte is left unset for the comparison
  view.view = camera.viewMatrix();
  view.projection = camera.projectionMatrix();
  view.eye = camera.transform().position();
  view.forward = camera.transform().forward();
  view.orthographic = camera.orthographic() ? 1 : 0;
  view.width = width;
  view.height = height;
  const bool sameView = haveLastView_ && sameBits(view, lastView_);
  const Mat4 viewProj = view.projection * view.view;
  lastView_ = view;
  haveLastView_ = true;

  const Frame& before = frames_[current_];
  current_ ^= 1;
  Frame& now = frames_[current_];
  now.vertices.clear();
  for (Scratch<FaceKey>& keys : now.keys) keys.clear();
  now.meshes.clear();
  kept_ = made_ = 0;

  for (const engine::MeshRenderer* mesh : meshes) {
    if (!mesh->isVisible()) continue;
    const engine::Transform& t = mesh->transform();
    const engine::Transform::Pose pose = t.pose();
    Placement p{};
    p.position = pose.position;
    p.rotation = pose.rotation;
    p.scale = pose.scale;
    p.color = mesh->material.color;
    p.sortingOrder = mesh->sortingOrder;
    p.shape = static_cast<int32_t>(mesh->shape);
    // A shape flattened to nothing along an axis covers no pixels.
    if (p.scale.x == 0.f || p.scale.y == 0.f || p.scale.z == 0.f) continue;
    const uint32_t first = static_cast<uint32_t>(now.vertices.size());
    const int group = isGroundLayer(p.sortingOrder) ? kGroundGroup : kRestGroup;
    Scratch<FaceKey>& keys = now.keys[group];
    const uint32_t firstKey = static_cast<uint32_t>(keys.size());
    const Made* old = sameView ? before.find(mesh) : nullptr;
    if (old && sameBits(old->placement, p)) {
      now.vertices.insert(now.vertices.end(), before.vertices.begin() + old->firstVertex,
                          before.vertices.begin() + old->firstVertex + old->vertexCount);
      // The same keys, their corners now `first - old->firstVertex` further on (wrapping, as
      // unsigned sums do, when nearer the start; the bits above the corner are left as they were).
      const uint32_t moved = first - old->firstVertex;
      const FaceKey* from = before.keys[group].data() + old->firstKey;
      keys.resize(firstKey + old->keyCount);
      FaceKey* to = keys.data() + firstKey;
      for (uint32_t i = 0; i < old->keyCount; ++i) to[i] = {from[i].key, from[i].index + moved};
      ++kept_;
    } else {
      make(*mesh, p, view, viewProj, now);
      ++made_;
    }
    now.meshes.push_back({mesh, p, first, static_cast<uint32_t>(now.vertices.size()) - first, firstKey,
                          static_cast<uint32_t>(keys.size()) - firstKey});
  }
  now.index();
  sortAndEmit(now, out);
}

void MeshPainter::make(const engine::MeshRenderer& mesh, const Placement& p, const View& v, const Mat4& viewProj, Frame& into) {
  const float width = static_cast<float>(v.width), height = static_cast<float>(v.height);
  const Vec3 inverseScale = 1.f / p.scale;
  // The mesh's placement is position + rotation * (scale * local), as Transform::transformPoint.
  const Mat4 model = glm::translate(Mat4(1.f), p.position) * glm::mat4_cast(p.rotation) * glm::scale(Mat4(1.f), p.scale);
  const Mat4 toClip = viewProj * model;
  // A mesh whose box (a little grown, to hold every corner) lies wholly beyond one side of
  // the view has nothing in it; one whose box, wholly in front of the eye, covers fewer than
  // kCoarseBelow pixels across on the output is drawn in coarse detail.
  MeshDetail detail = MeshDetail::Full;
  {
    const engine::Bounds box = mesh.localBounds();
    const Vec3 lo = box.min() - box.extents() * 0.01f - Vec3(1e-3f), hi = box.max() + box.extents() * 0.01f + Vec3(1e-3f);
    unsigned beyond = ~0u;
    bool inFront = true;
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (int i = 0; i < 8; ++i) {
      const Vec4 c = toClip * Vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.f);
      beyond &= outsideView(c);
      if (!(c.w > 1e-6f)) {
        inFront = false;
        continue;
      }
      left = std::min(left, c.x / c.w);
      right = std::max(right, c.x / c.w);
      bottom = std::min(bottom, c.y / c.w);
      top = std::max(top, c.y / c.w);
    }
    if (beyond) return;
    if (inFront && std::max((right - left) * width, (top - bottom) * height) * 0.5f < kCoarseBelow) detail = MeshDetail::Coarse;
  }
  const Mat4 toView = v.view * model;
  const Vec4 depthRow(toView[0][2], toView[1][2], toView[2][2], toView[3][2]);
  // Faces turned away are culled in the shape's own units before anything is transformed:
  // the sign of a face's normal against the line of sight is the same on both sides.
  const engine::Quat unrotate = glm::conjugate(p.rotation);
  const Vec3 eyeLocal = (unrotate * (v.eye - p.position)) * inverseScale;
  const Vec3 forwardLocal = (unrotate * v.forward) * inverseScale;
  const bool ortho = v.orthographic != 0;
  // The light in the same units: a face's world normal is rotation * (normal / scale), made
  // unit, so its cosine to the light is dot(normal / scale, towardsLight) / |normal / scale|.
  const Vec3 towardsLight = unrotate * -kLightDirection;
  const float red = channel(p.color.r), green = channel(p.color.g), blue = channel(p.color.b);
  const Uint8 alpha = static_cast<Uint8>(channel(p.color.a) + 0.5f);  // rounded half up
  const SDL_BlendMode blend = alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  Scratch<FaceKey>& keys = into.keys[isGroundLayer(p.sortingOrder) ? kGroundGroup : kRestGroup];
  const uint32_t blended = blend == SDL_BLENDMODE_BLEND ? kBlended : 0;

  // Room for every face seen whole. A face cut by the view's sides may need more: before one
  // is cut, there is made room for it at its most and for every face after it seen whole.
  const std::vector<MeshFace>& faces = primitiveMesh(mesh.shape, detail);
  size_t used = into.vertices.size(), keyed = keys.size();
  if (used + 2 * kMostCornersCut * faces.size() > kCornerMask) return;  // beyond what a key can name
  into.vertices.resize(used + MeshFace::kMaxCorners * faces.size());
  keys.resize(keyed + 2 * faces.size());
  PlainVertex* vertex = into.vertices.data();
  FaceKey* key = keys.data();

  // Each corner is transformed (and, when it needs no clipping, projected) once, the first
  // time a face turned towards the eye uses it.
  const std::vector<Vec3>& corners = primitiveCorners(mesh.shape, detail);
  if (corners_.size() < corners.size()) corners_.resize(corners.size());
  if (++stamp_ == 0) {
    for (ProjectedCorner& pc : corners_) pc.stamp = 0;
    stamp_ = 1;
  }
  auto corner = [&](uint16_t i) -> const ProjectedCorner& {
    ProjectedCorner& pc = corners_[i];
    if (pc.stamp == stamp_) return pc;
    pc.stamp = stamp_;
    pc.clip = toClip * Vec4(corners[i], 1.f);
    const Vec4& c = pc.clip;
    pc.outside = outsideView(c);
    pc.inBand = withinGuardBand(c);
    if (pc.inBand) pc.at = project(c, width, height);
    return pc;
  };

  for (size_t f = 0; f < faces.size(); ++f) {
    const MeshFace& face = faces[f];
    if (glm::dot(face.normal, ortho ? forwardLocal : face.at[0] - eyeLocal) >= 0.f) continue;  // facing away
    const int count = face.count;
    const ProjectedCorner* at[MeshFace::kMaxCorners];
    unsigned outside = ~0u;
    bool inBand = true;
    for (int i = 0; i < count; ++i) {
      at[i] = &corner(face.corner[i]);
      outside &= at[i]->outside;
      inBand = inBand && at[i]->inBand;
    }
    if (outside) continue;  // wholly beyond one side of the view
    const Vec3 n = face.normal * inverseScale;
    const float light = kAmbient + (1.f - kAmbient) * std::max(0.f, glm::dot(n, towardsLight) / glm::length(n));
    // Rounded half up; the channels are already within 0..255.
    const SDL_Color c{static_cast<Uint8>(red * light + 0.5f), static_cast<Uint8>(green * light + 0.5f),
                      static_cast<Uint8>(blue * light + 0.5f), alpha};
    auto paint = [&](int half) { return paintKey(-glm::dot(depthRow, Vec4(face.centre[half], 1.f)), p.sortingOrder); };

    if (inBand) {
      // Its corners once; each half a key of its own.
      const uint32_t first = static_cast<uint32_t>(used) | blended;
      key[keyed++] = {paint(0), first};
      if (count == 4) key[keyed++] = {paint(1), first | kSecondHalf};
      for (int i = 0; i < count; ++i) vertex[used++] = {at[i]->at, c};
      continue;
    }
    // Each half clipped in clip space to the near plane and the guard band, then projected,
    // and made a fan from its first corner, two triangles of it to four corners.
    const size_t later = faces.size() - f - 1;
    if (const size_t room = used + 2 * kMostCornersCut + MeshFace::kMaxCorners * later; room > into.vertices.size()) {
      into.vertices.resize(room);
      vertex = into.vertices.data();
    }
    if (const size_t room = keyed + 2 * (kMaxClippedCorners - 2) + 2 * later; room > keys.size()) {
      keys.resize(room);
      key = keys.data();
    }
    for (int half = 0; half < count - 2; ++half) {  // a triangle has one half, a quad two
      ClipPolygon clipped;
      clipped.corner[0] = at[0]->clip;
      clipped.corner[1] = at[1 + half]->clip;
      clipped.corner[2] = at[2 + half]->clip;
      clipped.count = 3;
      clipToView(clipped);
      const int cut = clipped.count;
      if (cut < 3) continue;
      SDL_FPoint out[kMaxClippedCorners];
      for (int i = 0; i < cut; ++i) out[i] = project(clipped.corner[i], width, height);
      const uint64_t k = paint(half);
      for (int i = 1; i + 1 < cut; i += 2) {
        const uint32_t first = static_cast<uint32_t>(used) | blended;
        key[keyed++] = {k, first};
        vertex[used++] = {out[0], c};
        vertex[used++] = {out[i], c};
        vertex[used++] = {out[i + 1], c};
        if (i + 2 < cut) {
          key[keyed++] = {k, first | kSecondHalf};
          vertex[used++] = {out[i + 2], c};
        }
      }
    }
  }
  into.vertices.resize(used);
  keys.resize(keyed);
}

template <class Key>
void MeshPainter::radixSort(const Scratch<FaceKey>& keys, int from, uint64_t varying, Scratch<Key> (&buffers)[2], uint32_t* out) {
  // A stable radix sort of the keys shifted down by `from`, a digit at a time from the lowest;
  // the digits lie over the bits that differ between the keys (`varying`, shifted alike), so
  // every digit splits the keys and no pass is wasted. The first pass reads the keys where
  // they were made, the last writes their order.
  using Bits = decltype(Key::key);
  const size_t n = keys.size();
  int shift[kMaxDigits];
  int width = kNarrowDigit;
  int digits = placeDigits(varying, width, shift);
  for (int w = kNarrowDigit + 1; n >= kManyKeys && w <= kWideDigit; ++w) {
    int wider[kMaxDigits];
    if (const int d = placeDigits(varying, w, wider); d < digits) {
      digits = d;
      width = w;
      std::copy_n(wider, d, shift);
    }
  }
  const uint32_t buckets = 1u << width, mask = buckets - 1;
  counts_.resize(static_cast<size_t>(kMaxDigits) << kWideDigit);
  std::fill_n(counts_.begin(), static_cast<size_t>(digits) * buckets, 0u);
  uint32_t* count[kMaxDigits];
  for (int d = 0; d < digits; ++d) count[d] = counts_.data() + static_cast<size_t>(d) * buckets;
  for (const FaceKey& k : keys) {
    const Bits key = static_cast<Bits>(k.key >> from);
    for (int d = 0; d < digits; ++d) ++count[d][(key >> shift[d]) & mask];
  }
  for (int d = 0; d < digits; ++d) {
    uint32_t sum = 0;
    for (uint32_t b = 0; b < buckets; ++b) sum += std::exchange(count[d][b], sum);
  }

  buffers[0].resize(n);
  if (digits > 2) buffers[1].resize(n);
  Key* to = buffers[0].data();
  {
    uint32_t* c = count[0];
    const int s = shift[0];
    for (const FaceKey& k : keys) {
      const Bits key = static_cast<Bits>(k.key >> from);
      to[c[(key >> s) & mask]++] = {key, k.index};
    }
  }
  const Key* at = to;
  for (int d = 1; d + 1 < digits; ++d) {
    to = at == buffers[0].data() ? buffers[1].data() : buffers[0].data();
    uint32_t* c = count[d];
    const int s = shift[d];
    for (const Key* k = at; k != at + n; ++k) to[c[(k->key >> s) & mask]++] = *k;
    at = to;
  }
  if (digits == 1) {
    for (size_t i = 0; i < n; ++i) out[i] = at[i].index;
    return;
  }
  uint32_t* c = count[digits - 1];
  const int s = shift[digits - 1];
  for (const Key* k = at; k != at + n; ++k) out[c[(k->key >> s) & mask]++] = k->index;
}

void MeshPainter::sortGroup(const Scratch<FaceKey>& keys, uint32_t* out) {
  // Only the bits that differ between the keys decide their order (the sorting order is
  // mostly the same for all); when those lie within 32 bits of each other, the keys are
  // sorted on that stretch alone, half as long.
  uint64_t any = 0, all = ~uint64_t{0};
  for (const FaceKey& k : keys) {
    any |= k.key;
    all &= k.key;
  }
  const uint64_t varying = keys.size() > 1 ? any ^ all : 0;
  if (varying == 0) {
    for (const FaceKey& k : keys) *out++ = k.index;
    return;
  }
  const int low = std::countr_zero(varying), high = 63 - std::countl_zero(varying);
  if (high - low < 32) radixSort(keys, low, varying >> low, narrow_, out);
  else radixSort(keys, 0, varying, wide_, out);
}

void MeshPainter::sortAndEmit(const Frame& frame, DrawList& out) {
  // The ground layer first, then the rest, each in its order; among equals, the order made.
  const size_t n = frame.keys[kGroundGroup].size() + frame.keys[kRestGroup].size();
  order_.resize(n);
  sortGroup(frame.keys[kGroundGroup], order_.data());
  sortGroup(frame.keys[kRestGroup], order_.data() + frame.keys[kGroundGroup].size());

  // The faces' corners go to the list as they were made, shared; each stretch of the same
  // blend mode is a run of triangles naming them in the painting order.
  if (n == 0) return;
  out.shareVertices(frame.vertices);
  for (size_t i = 0; i < n;) {
    const uint32_t blended = order_[i] & kBlended;
    size_t end = i + 1;
    while (end < n && (order_[end] & kBlended) == blended) ++end;
    int* to = out.appendIndexed(blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE, end - i).data();
    for (; i < end; ++i, to += 3) {
      // Corners 0, 1, 2 of its face, or 0, 2, 3 for a second half.
      const int first = static_cast<int>(order_[i] & kCornerMask), half = order_[i] & kSecondHalf ? 1 : 0;
      to[0] = first;
      to[1] = first + 1 + half;
      to[2] = first + 2 + half;
    }
  }
}

}  // namespace frontend

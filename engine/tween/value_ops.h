#pragma once
// How a tween reads, interpolates and writes its value: one table of plain functions per
// (target type, value kind, getter, setter), built at compile time from capture-less lambdas,
// so a running tween costs one indirect call per frame and no allocation.

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/tween/typed_text.h"

namespace engine::tween::detail {

// What a text tween keeps besides its boxes: the parsed texts, the number of typed units last
// written and the buffer the text is composed in (reserved when the tween starts).
struct TextState {
  TypedText text;
  std::size_t shown = static_cast<std::size_t>(-1);
  std::string scratch;
};

// Raw storage for the start and end values of every kind but text.
struct Box {
  float v[4] = {0, 0, 0, 0};
};

template <class V>
V load(const Box& b) {
  static_assert(sizeof(V) <= sizeof(Box) && std::is_trivially_copyable_v<V>);
  V v;
  std::memcpy(&v, b.v, sizeof(V));
  return v;
}
template <class V>
void store(Box& b, const V& v) {
  static_assert(sizeof(V) <= sizeof(Box) && std::is_trivially_copyable_v<V>);
  std::memcpy(b.v, &v, sizeof(V));
}

struct ValueOps {
  // Reads the start value; may adjust the end (Euler angles: the shortest way from the start).
  void (*begin)(void* target, Box& start, Box& end, TextState* text);
  // Writes the value at eased progress e (1 is exactly the end value, 0 exactly the start).
  void (*write)(void* target, const Box& start, const Box& end, float e, TextState* text);
  // Moves start and end on by one run (incremental loops).
  void (*shift)(Box& start, Box& end);
  bool isText;
};

// a*(1-e) + b*e keeps both ends exact.
template <class V>
V mixExact(const V& a, const V& b, float e) {
  return a * (1.f - e) + b * e;
}

template <class V>
struct Linear {
  static V at(const V& a, const V& b, float e) { return mixExact(a, b, e); }
  static void adjust(const V&, V&) {}
  static void shift(V& a, V& b) {
    const V d = b - a;
    a = b;
    b = b + d;
  }
};

struct Angles {  // Euler angles in degrees, each axis the shortest way
  static Vec3 at(const Vec3& a, const Vec3& b, float e) { return mixExact(a, b, e); }
  static void adjust(const Vec3& a, Vec3& b) {
    b = a + Vec3(deltaAngle(a.x, b.x), deltaAngle(a.y, b.y), deltaAngle(a.z, b.z));
  }
  static void shift(Vec3& a, Vec3& b) { Linear<Vec3>::shift(a, b); }
};

struct Rotation {  // quaternions, the shortest way
  static Quat at(const Quat& a, const Quat& b, float e) {
    if (e == 1.f) return b;
    if (e == 0.f) return a;
    return glm::normalize(glm::slerp(a, b, e));
  }
  static void adjust(const Quat& a, Quat& b) {
    if (glm::dot(a, b) < 0.f) b = -b;
  }
  static void shift(Quat& a, Quat& b) {
    const Quat d = b * glm::inverse(a);
    a = b;
    b = glm::normalize(d * b);
  }
};

struct Colors {
  static Color at(const Color& a, const Color& b, float e) {
    return {mixExact(a.r, b.r, e), mixExact(a.g, b.g, e), mixExact(a.b, b.b, e), mixExact(a.a, b.a, e)};
  }
  static void adjust(const Color&, Color&) {}
  static void shift(Color& a, Color& b) {
    const Color d{b.r - a.r, b.g - a.g, b.b - a.b, b.a - a.a};
    a = b;
    b = {b.r + d.r, b.g + d.g, b.b + d.b, b.a + d.a};
  }
};

template <class T, class V, class Interp, class G, class S>
struct Access {
  static void begin(void* t, Box& start, Box& end, TextState*) {
    const V a = static_cast<V>(G{}(*static_cast<T*>(t)));
    V b = load<V>(end);
    Interp::adjust(a, b);
    store(start, a);
    store(end, b);
  }
  static void write(void* t, const Box& start, const Box& end, float e, TextState*) {
    S{}(*static_cast<T*>(t), Interp::at(load<V>(start), load<V>(end), e));
  }
  static void shift(Box& start, Box& end) {
    V a = load<V>(start), b = load<V>(end);
    Interp::shift(a, b);
    store(start, a);
    store(end, b);
  }
  static constexpr ValueOps ops{&begin, &write, &shift, false};
};

// The alpha of a colour read and written whole through a colour getter and setter.
template <class T, class G, class S>
struct AlphaAccess {
  static void begin(void* t, Box& start, Box&, TextState*) {
    start.v[0] = static_cast<Color>(G{}(*static_cast<T*>(t))).a;
  }
  static void write(void* t, const Box& start, const Box& end, float e, TextState*) {
    T& obj = *static_cast<T*>(t);
    Color c = static_cast<Color>(G{}(obj));
    c.a = mixExact(start.v[0], end.v[0], e);
    S{}(obj, c);
  }
  static void shift(Box& start, Box& end) {
    const float d = end.v[0] - start.v[0];
    start.v[0] = end.v[0];
    end.v[0] += d;
  }
  static constexpr ValueOps ops{&begin, &write, &shift, false};
};

template <class T, class G, class S>
struct TextAccess {
  static void begin(void* t, Box&, Box&, TextState* s) {
    s->text.setSource(std::string_view(G{}(*static_cast<T*>(t))));
    s->shown = static_cast<std::size_t>(-1);
    s->scratch.reserve(s->text.maxComposedSize());
  }
  // Writes only when the number of typed characters changes.
  static void write(void* t, const Box&, const Box&, float e, TextState* text);
  static void shift(Box&, Box&) {}
  static constexpr ValueOps ops{&begin, &write, &shift, true};
};

template <class T, class G, class S>
void TextAccess<T, G, S>::write(void* t, const Box&, const Box&, float e, TextState* s) {
  const float clamped = e < 0.f ? 0.f : (e > 1.f ? 1.f : e);
  const std::size_t len = s->text.length();
  std::size_t count = static_cast<std::size_t>(clamped * static_cast<float>(len));
  if (clamped >= 1.f) count = len;
  if (count > len) count = len;
  if (s->shown == count) return;
  s->shown = count;
  s->text.compose(count, s->scratch);
  S{}(*static_cast<T*>(t), std::string_view(s->scratch));
}

template <class F>
inline constexpr bool kCaptureLess = std::is_empty_v<F> && std::is_default_constructible_v<F>;

}  // namespace engine::tween::detail

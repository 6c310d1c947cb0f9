/*
 * Converts single field values between JSON and C++ types, with one FieldCodec specialisation per
 * kind chosen at compile time. Each read checks the JSON kind and range first and reports a
 * mismatch through the context, whose open PathScopes tell where the value sits. Vectors hand each
 * element to its own type's codec, so nested data is handled by recursion. The numeric types share
 * the helpers in detail, which keeps their limits and messages alike.
 */
#pragma once
// How each kind of field value is read from and written to a scene file.
//
//   bool, int, float, std::string            JSON scalars (an int field refuses 1.5)
//   Vec2, Vec3, Vec4                         [x, y] / [x, y, z] / [x, y, z, w]
//   Quat                                     Euler degrees [x, y, z] or [x, y, z, w]
//   Color                                    [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb[aa]"
//   enums                                    their names, given by EnumNames<E>
//   std::vector<M>                           arrays of M
//   Ref<SceneObject>, Ref<C>                 {"ref": "Path/To/Object", "component": "Type"} or null
//   records                                  objects of fields; the type has static describe(Schema<R>&)
// More codecs (templates, callback lists) live beside their types.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/read_context.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

// Declared but not defined, so using a field type that has no codec fails to compile. The Enable
// parameter lets one specialisation cover a whole family of types, as the enum one does.
template <class M, class Enable = void>
struct FieldCodec;

template <class T>
class Schema;

// Specialise with `static constexpr std::pair<const char*, E> values[] = {...};`.
template <class E>
struct EnumNames;

namespace detail {
inline const char* jsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::discarded: return "nothing";
    // Covers the signed, unsigned and floating number kinds with one word.
    default: return "a number";
  }
}
inline float readFloat(const Json& j, ReadContext& ctx) {
  if (!j.is_number()) ctx.fail(std::string("expected a number, got ") + jsonKind(j));
  // The range is checked as a double before narrowing: 1e39 is a valid double but too large for a
  // float, so it is refused here.
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) ctx.fail("number out of the float range");
  return static_cast<float>(d);
}
// Accepts between minCount and N numbers and writes only as many as the array holds. A caller that
// allows fewer than N must fill out with defaults beforehand, as the Vec3 and Color readers do.
template <size_t N>
void readFloats(const Json& j, ReadContext& ctx, float* out, size_t minCount = N) {
  if (!j.is_array() || j.size() < minCount || j.size() > N)
    ctx.fail("expected an array of " + (minCount == N ? std::to_string(N) : std::to_string(minCount) + " to " + std::to_string(N)) +
             " numbers, got " + (j.is_array() ? "an array of " + std::to_string(j.size()) : std::string(jsonKind(j))));
  for (size_t i = 0; i < j.size(); ++i) {
    PathScope at(ctx, i);
    out[i] = readFloat(j[i], ctx);
  }
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static void read(const Json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) ctx.fail(std::string("expected a boolean, got ") + detail::jsonKind(j));
    out = j.get<bool>();
  }
  static Json write(const bool& v, const WriteContext&) { return v; }
};

template <>
struct FieldCodec<int> {
  // A number written with a fraction part is accepted when it is whole, so 3.0 reads as 3 while
  // 1.5 is refused.
  static void read(const Json& j, int& out, ReadContext& ctx) {
    if (j.is_number_float()) {
      const double d = j.get<double>();
      if (d != std::floor(d)) ctx.fail("expected a whole number, got " + j.dump());
    } else if (!j.is_number_integer()) {
      ctx.fail(std::string("expected a whole number, got ") + detail::jsonKind(j));
    }
    // A double holds both int limits exactly, so this comparison is exact at the edges. It must
    // come before the casts below, which would otherwise cut a large value down to a wrong int.
    const double d = j.get<double>();
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) ctx.fail("number out of the int range");
    out = static_cast<int>(j.is_number_integer() ? j.get<int64_t>() : static_cast<int64_t>(d));
  }
  static Json write(const int& v, const WriteContext&) { return v; }
};

template <>
struct FieldCodec<float> {
  static void read(const Json& j, float& out, ReadContext& ctx) { out = detail::readFloat(j, ctx); }
  static Json write(const float& v, const WriteContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static void read(const Json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) ctx.fail(std::string("expected a string, got ") + detail::jsonKind(j));
    out = j.get<std::string>();
  }
  static Json write(const std::string& v, const WriteContext&) { return v; }
};

template <>
struct FieldCodec<Vec2> {
  // Writes through the address of x, so it relies on the members lying next to each other in
  // order, as in glm's vectors. Vec4 does the same.
  static void read(const Json& j, Vec2& out, ReadContext& ctx) { detail::readFloats<2>(j, ctx, &out.x); }
  static Json write(const Vec2& v, const WriteContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
  static void read(const Json& j, Vec3& out, ReadContext& ctx) {
    float f[3] = {0, 0, 0};
    detail::readFloats<3>(j, ctx, f, 2);  // [x, y] leaves z at 0
    out = {f[0], f[1], f[2]};
  }
  static Json write(const Vec3& v, const WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vec4> {
  static void read(const Json& j, Vec4& out, ReadContext& ctx) { detail::readFloats<4>(j, ctx, &out.x); }
  static Json write(const Vec4& v, const WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct FieldCodec<Quat> {
  // The array's length decides the meaning: three numbers are Euler angles, four are the
  // quaternion's x, y, z, w.
  static void read(const Json& j, Quat& out, ReadContext& ctx) {
    float f[4] = {0, 0, 0, 0};
    detail::readFloats<4>(j, ctx, f, 3);
    if (j.size() == 3) {
      out = quatFromEuler({f[0], f[1], f[2]});
    } else {
      // The constructor takes w first, while the file stores it last; [0, 0, 0, 1] therefore
      // becomes the identity rotation.
      const Quat q(f[3], f[0], f[1], f[2]);
      // Normalising divides by the length, so a quaternion of nearly zero length has no usable
      // direction. Other lengths are accepted and scaled to 1.
      if (glm::length(q) < 1e-6f) ctx.fail("a rotation quaternion cannot be zero");
      out = glm::normalize(q);
    }
  }
  // Writes the three-number form even when the rotation was read from four.
  static Json write(const Quat& q, const WriteContext&) {
    const Vec3 e = eulerFromQuat(q);
    return Json::array({e.x, e.y, e.z});
  }
};

template <>
struct FieldCodec<Color> {
  static void read(const Json& j, Color& out, ReadContext& ctx);
  static Json write(const Color& c, const WriteContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// Serves every enum type through enable_if. The enum needs an EnumNames specialisation, or the
// loops below do not compile.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void read(const Json& j, E& out, ReadContext& ctx) {
    if (!j.is_string()) ctx.fail(std::string("expected a name, got ") + detail::jsonKind(j));
    const std::string s = j.get<std::string>();
    // Collects the names passed over during the search, so when nothing matches the message can
    // list every accepted one.
    std::string known;
    for (const auto& [name, value] : EnumNames<E>::values) {
      if (s == name) {
        out = value;
        return;
      }
      known += known.empty() ? "" : ", ";
      known += name;
    }
    ctx.fail("unknown value \"" + s + "\" (expected one of " + known + ")");
  }
  static Json write(const E& v, const WriteContext&) {
    for (const auto& [name, value] : EnumNames<E>::values)
      if (value == v) return name;
    // A value without an entry in the table is written as its number.
    return static_cast<int64_t>(v);
  }
};

template <class M>
struct FieldCodec<std::vector<M>> {
  static void read(const Json& j, std::vector<M>& out, ReadContext& ctx) {
    if (!j.is_array()) ctx.fail(std::string("expected an array, got ") + detail::jsonKind(j));
    // Clearing first makes resize build every element anew. Without it, old elements would survive
    // and keep their values for fields the JSON does not mention.
    out.clear();
    out.resize(j.size());  // sized up front: deferred readers keep pointers to the elements
    for (size_t i = 0; i < j.size(); ++i) {
      // Puts the index on the error path, so a fault in the third element is reported under 2.
      PathScope at(ctx, i);
      FieldCodec<M>::read(j[i], out[i], ctx);
    }
  }
  static Json write(const std::vector<M>& v, const WriteContext& w) {
    Json a = Json::array();
    for (const M& m : v) a.push_back(FieldCodec<M>::write(m, w));
    return a;
  }
};

}  // namespace engine

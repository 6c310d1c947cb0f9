#pragma once
// Easing curves as scene-file values: their names as the tweening library writes them
// ("OutBack"). An unknown name is refused with the list of known ones.

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/tween/ease.h"

namespace engine {

template <>
struct FieldCodec<tween::Ease> {
  static void read(const Json& j, tween::Ease& out, ReadContext& ctx) {
    if (!j.is_string()) ctx.fail(std::string("expected an easing curve's name, got ") + detail::jsonKind(j));
    const std::string s = j.get<std::string>();
    if (tween::parseEase(s.c_str(), out)) return;
    std::string known;
    for (int i = 0; i < tween::kEaseCount; ++i) {
      known += i ? ", " : "";
      known += tween::name(static_cast<tween::Ease>(i));
    }
    ctx.fail("unknown easing curve \"" + s + "\" (expected one of " + known + ")");
  }
  static Json write(const tween::Ease& e, const WriteContext&) { return tween::name(e); }
};

}  // namespace engine

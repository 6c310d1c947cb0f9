/*
 * Reads a colour from a hex string or from three or four numbers; either way alpha stays 1 when it
 * is left out.
 */
#include "engine/assets/field_codec.h"

namespace engine {

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

void FieldCodec<Color>::read(const Json& j, Color& out, ReadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    float ch[4] = {1, 1, 1, 1};
    // Each step takes the two digits after position i and fills channel i / 2. For "#ff8000", i =
    // 2 reads "80", so green is 128 / 255, about 0.502.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      const int hi = hexDigit(s[i + 1]), lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
      if (hi < 0 || lo < 0) ctx.fail("bad hex digit in colour \"" + s + "\"");
      ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return;
  }
  float f[4] = {1, 1, 1, 1};
  detail::readFloats<4>(j, ctx, f, 3);
  // Checks all four channels; an omitted alpha passes as 1.
  for (size_t i = 0; i < 4; ++i)
    if (f[i] < 0.f || f[i] > 1.f) {
      PathScope at(ctx, i);
      ctx.fail("colour channels are in 0..1");
    }
  out = {f[0], f[1], f[2], f[3]};
}

}  // namespace engine

/*
 * Turns a JSON description of sprites into checked entries of a map keyed by name, and answers
 * lookups by name. Loading parses the document, reads each entry under a context that tracks its
 * JSON path, derives world size from pixels or the reverse, and runs the same final check as
 * sprites added in code. The batch is stored only once every entry has passed. Lookups for
 * renderers go to the application's library when it has one, and otherwise get a shared default
 * box.
 */
#include "engine/render/sprite_library.h"

#include <array>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <stdexcept>

#include "engine/assets/field_codec.h"
#include "engine/assets/json_document.h"
#include "engine/assets/registry.h"
#include "engine/assets/scene_file_error.h"
#include "engine/core/application.h"

namespace engine {

namespace {

// The reader context of one library file: it keeps the JSON path for messages so the value
// codecs of scene files (colours, vectors) can be used here too.
class LibraryReadContext final : public ReadContext {
 public:
  explicit LibraryReadContext(std::string file) : file_(std::move(file)) {}
  SceneFileError error(const std::string& reason) const override { return SceneFileError(file_, jsonPointer(path_), reason); }
  void push(std::string_view key) override { path_.emplace_back(key); }
  void push(size_t index) override { path_.push_back(std::to_string(index)); }
  void pop() override { path_.pop_back(); }
  void defer(std::function<void(ReadContext&)>) override { fail("references are not allowed in a sprite library"); }
  size_t deferredCount() const override { return 0; }
  SceneObject* resolveObject(std::string_view) override { return nullptr; }
  const Registry& registry() const override { return registry_; }
  // No value is returned here, so this relies on fail() not returning, as do the checks in
  // readSprite and loadJson.
  TemplateStore& templates() override { fail("templates are not allowed in a sprite library"); }

 private:
  std::string file_;
  std::vector<std::string> path_;
  Registry registry_;
};

// Width and height from a PNG's header (signature, then the IHDR chunk), or false.
bool readPngSize(const std::filesystem::path& file, Vec2& out) {
  std::ifstream in(file, std::ios::binary);
  // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type, then
  // the width at 16 and the height at 20. A shorter file fails the read.
  std::array<unsigned char, 24> h{};
  if (!in.read(reinterpret_cast<char*>(h.data()), static_cast<std::streamsize>(h.size()))) return false;
  static constexpr unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (size_t i = 0; i < 8; ++i)
    if (h[i] != sig[i]) return false;
  if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
  // PNG stores numbers big-endian. Widening to uint32_t before the shift keeps a high byte of 0x80
  // or more out of an int's sign bit; bytes 0, 0, 2, 0 give 512.
  auto be32 = [&](size_t at) { return (uint32_t{h[at]} << 24) | (uint32_t{h[at + 1]} << 16) | (uint32_t{h[at + 2]} << 8) | uint32_t{h[at + 3]}; };
  const uint32_t w = be32(16), ht = be32(20);
  if (w == 0 || ht == 0) return false;
  out = {static_cast<float>(w), static_cast<float>(ht)};
  return true;
}

void allowOnly(const Json& j, ReadContext& ctx, std::initializer_list<const char*> keys) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : keys) ok |= it.key() == k;
    if (!ok) {
      PathScope at(ctx, it.key());
      ctx.fail("unknown field \"" + it.key() + "\"");
    }
  }
}

// A picture's path: relative, and never climbing out of the assets folder.
void checkInsideAssets(const std::string& file, ReadContext& ctx) {
  const std::filesystem::path rel(file);
  if (file.empty() || rel.is_absolute()) ctx.fail("a sprite file is a path inside the assets folder");
  // Whole path parts are compared, so "a/../b.png" is refused although it ends up inside, while
  // "a..b.png" passes.
  for (const auto& part : rel)
    if (part == "..") ctx.fail("the path \"" + file + "\" leaves the assets folder");
}

// An absent key leaves `out` untouched, which is how the defaults of SpriteAsset stand in for
// optional fields.
template <class T>
void readIf(const Json& j, const char* key, T& out, ReadContext& ctx) {
  if (!j.contains(key)) return;
  PathScope at(ctx, key);
  FieldCodec<T>::read(j[key], out, ctx);
}

SpriteAsset readSprite(const std::string& name, const Json& j, ReadContext& ctx, const std::filesystem::path& assetsDir) {
  if (!j.is_object()) ctx.fail("expected an object with \"file\" or \"shape\"");
  SpriteAsset s;
  s.name = name;
  if (j.contains("file") == j.contains("shape")) ctx.fail("a sprite has either a \"file\" or a \"shape\"");
  if (j.contains("file")) {
    allowOnly(j, ctx, {"file", "pixels", "pixelsPerUnit", "pivot"});
    s.shape = SpriteShape::Image;
    readIf(j, "file", s.file, ctx);
    PathScope at(ctx, "file");
    checkInsideAssets(s.file, ctx);
    const std::filesystem::path full = assetsDir / s.file;
    if (!std::filesystem::is_regular_file(full)) ctx.fail("no such file: " + full.string());
    if (!j.contains("pixels") && !readPngSize(full, s.pixels)) ctx.fail("\"pixels\" is needed: the file is not a PNG whose size can be read");
  } else {
    allowOnly(j, ctx, {"shape", "size", "pixelsPerUnit", "pivot", "color", "cornerRadius", "svg"});
    std::string shape;
    readIf(j, "shape", shape, ctx);
    if (shape == "circle") {
      s.shape = SpriteShape::Circle;
    } else if (shape == "box") {
      s.shape = SpriteShape::Box;
    } else if (shape == "roundedBox") {
      s.shape = SpriteShape::RoundedBox;
    } else {
      PathScope at(ctx, "shape");
      ctx.fail("unknown shape \"" + shape + "\" (expected circle, box or roundedBox)");
    }
    if (j.contains("cornerRadius") && s.shape != SpriteShape::RoundedBox) {
      PathScope at(ctx, "cornerRadius");
      ctx.fail("only a roundedBox has a corner radius");
    }
    readIf(j, "color", s.color, ctx);
    if (j.contains("svg")) {
      readIf(j, "svg", s.svg, ctx);
      PathScope at(ctx, "svg");
      checkInsideAssets(s.svg, ctx);
    }
  }
  readIf(j, "pixels", s.pixels, ctx);
  readIf(j, "pixelsPerUnit", s.pixelsPerUnit, ctx);
  readIf(j, "pivot", s.pivot, ctx);
  readIf(j, "size", s.size, ctx);
  // The default radius is a quarter of the shorter side, 0.5 for a 4 x 2 box. The size must
  // therefore be read before this, and an explicit cornerRadius after it.
  if (s.shape == SpriteShape::RoundedBox) s.cornerRadius = 0.25f * std::min(s.size.x, s.size.y);
  readIf(j, "cornerRadius", s.cornerRadius, ctx);
  // The guard avoids a division by zero; a bad value falls through to spriteProblem, which names
  // it. At 100 pixels per unit a 512 x 128 picture becomes 5.12 x 1.28 units, and a 4 x 2 shape
  // gets 400 x 200 pixels.
  if (s.pixelsPerUnit > 0.f) {
    if (s.shape == SpriteShape::Image)
      s.size = s.pixels / s.pixelsPerUnit;
    else
      s.pixels = s.size * s.pixelsPerUnit;
  }
  if (std::string why = spriteProblem(s); !why.empty()) ctx.fail(why);
  return s;
}

}  // namespace

std::string spriteProblem(const SpriteAsset& s) {
  if (s.name.empty()) return "a sprite needs a name";
  // Written as !(x > 0) so that NaN, which compares false, is refused along with zero and negative
  // values.
  if (!(s.pixelsPerUnit > 0.f) || !std::isfinite(s.pixelsPerUnit)) return "pixelsPerUnit must be positive";
  if (!(s.size.x > 0.f) || !(s.size.y > 0.f)) return "a sprite's size must be positive";
  if (s.shape == SpriteShape::Image && (!(s.pixels.x > 0.f) || !(s.pixels.y > 0.f))) return "a picture's pixel size must be positive";
  if (s.shape == SpriteShape::Image && s.file.empty()) return "a picture needs a file";
  // The size is known to be positive by now, so the upper bound is too: a 4 x 2 box allows 0 to 1.
  if (s.cornerRadius < 0.f || s.cornerRadius > 0.5f * std::min(s.size.x, s.size.y)) return "the corner radius must lie in 0..half the shorter side";
  return {};
}

void SpriteLibrary::loadFile(const std::filesystem::path& file) {
  const JsonDocument doc = readJsonDocument(file);
  loadJson(doc.value, file.string(), file.parent_path());
}

void SpriteLibrary::loadJson(const Json& doc, const std::string& fileName, const std::filesystem::path& assetsDir) {
  LibraryReadContext ctx(fileName);
  if (!doc.is_object()) ctx.fail("expected an object with \"sprites\"");
  allowOnly(doc, ctx, {"sprites"});
  PathScope at(ctx, "sprites");
  if (!doc.contains("sprites") || !doc["sprites"].is_object()) ctx.fail("expected an object of named sprites");
  // Entries wait here until all have been read, since a failure in a later one must leave sprites_
  // as it was.
  std::vector<SpriteAsset> read;
  for (auto it = doc["sprites"].begin(); it != doc["sprites"].end(); ++it) {
    PathScope one(ctx, it.key());
    if (contains(it.key())) ctx.fail("the library already holds a sprite \"" + it.key() + "\"");
    read.push_back(readSprite(it.key(), it.value(), ctx, assetsDir));
  }
  for (SpriteAsset& s : read) sprites_.emplace(s.name, std::move(s));
}

// Nothing is derived here as it is in readSprite: a picture added in code must bring its own size
// in world units, and its file is not looked for.
void SpriteLibrary::add(SpriteAsset sprite) {
  if (std::string why = spriteProblem(sprite); !why.empty()) throw std::invalid_argument("SpriteLibrary::add(\"" + sprite.name + "\"): " + why);
  if (contains(sprite.name)) throw std::invalid_argument("SpriteLibrary::add: the library already holds a sprite \"" + sprite.name + "\"");
  std::string name = sprite.name;
  sprites_.emplace(std::move(name), std::move(sprite));
}

// The map's transparent std::less<> lets a string_view be looked up without building a string. The
// pointer stays good as further sprites are added, because map nodes do not move.
const SpriteAsset* SpriteLibrary::find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

const SpriteAsset& SpriteLibrary::get(std::string_view name) const {
  if (const SpriteAsset* s = find(name)) return *s;
  throw std::out_of_range("no sprite \"" + std::string(name) + "\" in the sprite library");
}

std::vector<std::string> SpriteLibrary::names() const {
  std::vector<std::string> out;
  for (auto& [name, s] : sprites_) out.push_back(name);
  return out;
}

const SpriteAsset* lookUpSprite(const Application& app, const std::string& name, const std::string& who) {
  if (name.empty()) return nullptr;
  const SpriteLibrary* lib = app.find<SpriteLibrary>();
  if (!lib) {
    // Static, so the pointer outlives the call; every name shares this one object, whose own name
    // is empty.
    static const SpriteAsset unitBox{};
    return &unitBox;
  }
  if (const SpriteAsset* s = lib->find(name)) return s;
  throw std::invalid_argument(who + ": no sprite \"" + name + "\" in the sprite library");
}

SpriteLibrary& installSprites(Application& app, const std::filesystem::path& file) {
  SpriteLibrary* lib = app.find<SpriteLibrary>();
  if (!lib) lib = &app.emplace<SpriteLibrary>();
  // A library already present gains the file's sprites, so a name may not repeat across files.
  lib->loadFile(file);
  return *lib;
}

}  // namespace engine

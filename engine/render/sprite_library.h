#pragma once
// SpriteLibrary: the sprites scene files name, with their size in world units. A sprite is a
// picture file or a shape the front end draws itself (circle, box, rounded box) in a colour.
// Usually read from assets/sprites.json:
//
//   { "sprites": {
//       "cannon": { "file": "sprites/cannon.png", "pixelsPerUnit": 100, "pivot": [0.5, 0.25] },
//       "logo":   { "file": "sprites/logo.png", "pixels": [512, 128] },
//       "stone":  { "shape": "circle", "size": [1, 1], "color": [0.9, 0.4, 0.2, 1] },
//       "wall":   { "shape": "box", "size": [1, 12] },
//       "panel":  { "shape": "roundedBox", "size": [4, 2], "cornerRadius": 0.3, "color": "#203040" },
//       "coin":   { "shape": "circle", "size": [0.4, 0.4], "color": "#ffd24a", "svg": "sprites/coin.svg" } } }
//
// A shape may name a vector drawing ("svg"): the front end rasterises it once for the size
// it is shown at and draws it over the whole rectangle, tinted only by the renderer's or the
// image's colour; the shape and its colour are what is drawn when the drawing cannot be read.
// The drawing's path obeys the rules of "file" below except that the file need not exist.
//
// A picture's size in world units is its pixel size over pixelsPerUnit (default 100); the
// pixel size is read from a PNG's header unless "pixels" gives it. A shape's "size" is in world
// units (default 1 x 1); its pixelsPerUnit is the resolution the front end draws it at. The
// pivot (default the centre, 0..1 of the size) is the point the transform's position places.
// File paths are relative to the folder holding the library file, must stay inside it and
// must name an existing file.
//
// With a library on the application, a renderer or image naming a sprite the library does not
// hold is refused when it is created (its creation throws, and the application's error log
// names the object and the sprite) and when the name is set later; without one, every
// named sprite counts as a 1 x 1 unit box centred on its pivot, which keeps tests and tools
// that build objects in code free of asset files.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/read_context.h"
#include "engine/core/math.h"
#include "engine/core/system.h"

namespace engine {

class Application;

enum class SpriteShape { Image, Circle, Box, RoundedBox };

struct SpriteAsset {
  std::string name;
  SpriteShape shape = SpriteShape::Box;
  std::string file;  // for pictures, relative to the assets folder
  Vec2 pixels{100.f};  // picture size in pixels (shapes: size × pixelsPerUnit)
  float pixelsPerUnit = 100.f;
  Vec2 size{1.f};  // in world units
  Vec2 pivot{0.5f};
  Color color = Color::white();
  float cornerRadius = 0.f;  // rounded boxes, world units
  std::string svg;  // shapes: a vector drawing shown in place of the shape, relative to the assets folder
};

class SpriteLibrary : public Service {
 public:
  // Adds every sprite of the file. All or nothing: throws SceneFileError (file, JSON path,
  // reason) and adds none on any fault, including a name the library already holds.
  void loadFile(const std::filesystem::path& file);
  void loadJson(const Json& doc, const std::string& fileName, const std::filesystem::path& assetsDir);

  // Adds one sprite described in code; throws std::invalid_argument for an empty or duplicate
  // name, a size or pixelsPerUnit that is not positive, or a corner radius outside
  // 0..half the shorter side.
  void add(SpriteAsset sprite);

  const SpriteAsset* find(std::string_view name) const;
  // Throws std::out_of_range naming the sprite when it is absent.
  const SpriteAsset& get(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  size_t size() const { return sprites_.size(); }
  std::vector<std::string> names() const;

 private:
  std::map<std::string, SpriteAsset, std::less<>> sprites_;
};

// The reason a sprite description cannot be used, or an empty string.
std::string spriteProblem(const SpriteAsset& sprite);

// The size and pivot a sprite name stands for on this application: the library's entry, or
// a 1 x 1 box when there is no library. An empty name is no sprite (nullptr). Throws
// std::invalid_argument, naming `who`, for a name a present library does not hold.
const SpriteAsset* lookUpSprite(const Application& app, const std::string& name, const std::string& who);

// Adds a SpriteLibrary to the application (if it has none) and loads the file into it.
SpriteLibrary& installSprites(Application& app, const std::filesystem::path& file);

}  // namespace engine

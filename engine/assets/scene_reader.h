#pragma once
// Reads scene and template files into scene-object trees. Nothing read is made live here: the
// caller does that (the scene switch, or Application::makeLive for a template copy), so all
// components of a file are created before any of them starts.
//
// The file format:
//
//   scene file:    {"objects": [OBJECT, ...]}
//                  (a dump adds "scene": "Name" and "persistent": [OBJECT, ...]; persistent
//                  objects are read back as further roots)
//   template file: {"root": OBJECT}
//   OBJECT:        {"name": "Cannon",                 required; no '/' in names
//                   "tag": "Player", "layer": 0..31, "active": true,
//                   "position": [x, y, z], "rotation": [ex, ey, ez] (Euler degrees) or
//                   [x, y, z, w], "scale": [x, y, z]        local values
//                   "rect": {"anchoredPosition": [x, y], "sizeDelta": [w, h],
//                            "anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y]}
//                       makes the transform a RectTransform; the rectangle places the
//                       object, so its "position" may only give z ([0, 0, z])
//                   "components": [{"type": "Registered::Name", "enabled": true,
//                                   "<field>": value, ...}, ...],
//                   "children": [OBJECT, ...],
//                   "unregistered": ["TypeName", ...]   written by the dump for components
//                       added by code; ignored when read
//                   "template": "stones/big_a"}
//       With "template" the object is a copy of assets/templates/stones/big_a.json's root
//       tree; name, tag, layer, active, position, rotation and scale given beside it override
//       the template root's; "components", "children" and "rect" may not stand beside it.
//   build list (assets/build.json): {"scenes": ["Launcher", ...]}, each naming
//       assets/scenes/<Name>.json.
//
// Components are made by the registry's factory and added in file order, and their fields are
// applied in file order. References (objects, components, callback targets) resolve after the
// whole file is read, by paths from the file's roots ("Canvas/Menu/InfoPanel"); inside a
// template they resolve within the copy, by the template's own names. Anything wrong is one
// SceneFileError naming the file, the JSON path and the reason.
//
// Limits: a file is at most kMaxJsonFileBytes (json_document.h), and one scene file makes at
// most kMaxSceneObjects objects and kMaxSceneColliders colliders (2D and 3D together), template
// copies included; larger ones are refused at once.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/assets/json_document.h"

namespace engine {

// Far above the shipped scenes (a few hundred objects), far below what makes loading slow.
inline constexpr size_t kMaxSceneObjects = 20000;
// What a step costs grows with the pairs of colliders that overlap, up to n(n-1)/2 of them:
// 512 colliders all in one place step 60 frames in 1 to 6 s and 70 to 240 MB (2D solid circles
// the slowest, 3D solid spheres the largest); 2,000 3D spheres took 18 s and 3.2 GB. The
// shipped scenes make at most 19 (the games make the rest as they play).
inline constexpr size_t kMaxSceneColliders = 512;

class Registry;
class Scene;
class SceneObject;
class Template;
class TemplateStore;

// A template that contains itself, directly or through others (or templates nested past any
// sensible depth). The reader turns it into a SceneFileError at the "template" key concerned.
struct TemplateCycleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a scene document; its objects become the last roots of `into`, which must not be live
// yet (std::logic_error otherwise).
void readScene(const JsonDocument& doc, const std::string& file, Scene& into, const Registry& registry, TemplateStore& templates);
void readSceneText(std::string_view text, const std::string& file, Scene& into, const Registry& registry, TemplateStore& templates);
void readSceneFile(const std::filesystem::path& file, Scene& into, const Registry& registry, TemplateStore& templates);

// A copy of a template's root tree, last among the roots of `into` (or the children of
// parent). With heldActive, the copy's root is kept inactive while it is built, so nothing of
// it is created even in a live scene, and *heldActive receives the active flag the root is to
// have; the caller sets it. On failure a root already added to a live scene is destroyed.
// With references, *references tells whether the copy holds values naming other objects of
// the copy (resolved once it was read).
SceneObject& readTemplateCopy(const Template& t, Scene& into, SceneObject* parent, const Registry& registry,
                              TemplateStore& templates, bool* heldActive = nullptr, bool* references = nullptr);

// Why a scene or object name cannot be used, or an empty string.
std::string objectNameProblem(std::string_view name);

}  // namespace engine

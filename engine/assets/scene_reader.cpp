/*
 * Builds the objects and components of a Scene from parsed JSON. A FileReader walks one document
 * depth first and creates each object before its components and children, while references and
 * field checks are queued with the JSON path they came from. Once the document's roots are read,
 * resolveAll runs that queue, so a reference may name an object that stands later in the file. A
 * template copy is read by a FileReader of its own, with its own roots and queue, and is finished
 * before the outer file goes on. The readers of one whole read share a ReadCounts, so the limits
 * on objects and colliders cover nested copies too.
 */
#include "engine/assets/scene_reader.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/template_ref.h"
#include "engine/assets/template_store.h"
#include "engine/core/application.h"
#include "engine/core/rect_transform.h"

namespace engine {

// Returns an empty string when the name is usable, else the reason. The bytes are compared as
// unsigned, so a tab (0x09) is refused while the bytes of a UTF-8 letter, all 0x80 or above, pass
// even where plain char is signed.
std::string objectNameProblem(std::string_view name) {
  if (name.empty()) return "names cannot be empty";
  if (name.find('/') != std::string_view::npos) return "names cannot contain '/' (it separates the parts of object paths)";
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return "names cannot contain control characters";
  return {};
}

namespace {

// The keys checkKeys accepts, also listed in its message. "unregistered" is left out because
// checkKeys handles it apart, for plain objects only.
constexpr std::array<std::string_view, 11> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                                          "scale", "rect", "components", "children", "template"};
constexpr std::array<std::string_view, 5> kRectKeys = {"anchoredPosition", "sizeDelta", "anchorMin", "anchorMax", "pivot"};

template <size_t N>
bool isOneOf(const std::array<std::string_view, N>& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}
template <size_t N>
std::string listOf(const std::array<std::string_view, N>& list) {
  std::string out;
  for (std::string_view k : list) out += (out.empty() ? "" : ", ") + std::string(k);
  return out;
}

// What a whole read made, template copies' readers included.
struct ReadCounts {
  size_t objects = 0;
  size_t colliders = 0;
  // Counted in defer() alone; the field checks that readComponents queues are not references and
  // do not raise it.
  size_t references = 0;  // values that name other objects of the file, resolved at its end
};

// Declared ahead because the two recurse into each other: readInstance calls copyTemplate, whose
// reader may meet another "template" and call readInstance again.
SceneObject& copyTemplate(const Template& t, Scene& into, SceneObject* parent, const Registry& registry,
                          TemplateStore& templates, bool* heldActive, ReadCounts& counts);

// The ReadContext of one file: its JSON path, its roots and its pending resolutions.
class FileReader final : public ReadContext {
 public:
  // basePath is where messages start: empty for a scene, "root" for a template. order may be null,
  // and keysOf then falls back to the JSON's own order. The registry, store and counts are kept by
  // reference and must outlive the reader.
  FileReader(std::string file, std::vector<std::string> basePath, const JsonKeyOrder* order, const Registry& registry,
             TemplateStore& templates, ReadCounts& counts)
      : file_(std::move(file)), path_(std::move(basePath)), order_(order), registry_(registry), templates_(templates),
        counts_(counts) {}

  SceneFileError error(const std::string& reason) const override { return SceneFileError(file_, jsonPointer(path_), reason); }
  void push(std::string_view key) override { path_.push_back(escapePointerSegment(key)); }
  void push(size_t index) override { path_.push_back(std::to_string(index)); }
  void pop() override {
    if (!path_.empty()) path_.pop_back();
  }
  void defer(std::function<void(ReadContext&)> resolve) override {
    // The path is copied because the scopes that built it will have closed by the time the
    // resolution runs.
    ++counts_.references;
    deferred_.push_back({std::move(resolve), path_});
  }
  size_t deferredCount() const override { return deferred_.size(); }
  SceneObject* resolveObject(std::string_view path) override;
  const Registry& registry() const override { return registry_; }
  TemplateStore& templates() override { return templates_; }

  // Reads one object of the file's top level and counts it among the roots paths start from.
  SceneObject& readRoot(const Json& j, Scene& into, SceneObject* parent, bool* heldActive) {
    // Children are never added to roots_, so a path has to begin at a top-level object. The root
    // is listed only after its whole subtree is read, which is early enough because lookups wait
    // for resolveAll.
    SceneObject& o = readObject(j, into, parent, heldActive);
    roots_.push_back(&o);
    return o;
  }
  void readSceneDocument(const Json& doc, Scene& into);
  // Runs the resolutions in the order they were asked for; they may ask for more.
  void resolveAll();

 private:
  // A postponed step and the JSON path to report if it fails.
  struct Deferred {
    std::function<void(ReadContext&)> resolve;
    std::vector<std::string> path;
  };

  std::vector<std::string> keysOf(const Json& j) const;
  void checkKeys(const Json& j, const std::vector<std::string>& keys, bool instance);
  SceneObject& readObject(const Json& j, Scene& into, SceneObject* parent, bool* heldActive);
  SceneObject& readInstance(const Json& j, const std::vector<std::string>& keys, Scene& into, SceneObject* parent, bool* heldActive);
  // tag, layer, active, position, rotation, scale (and name when overriding), in file order.
  void applyObjectValues(const Json& j, const std::vector<std::string>& keys, SceneObject& o, bool* heldActive);
  void readRect(const Json& j, RectTransform& rt);
  void readComponents(const Json& j, SceneObject& o);
  template <class T>
  T read(const Json& j) {
    // The value is a local that is copied or moved out, so T must be a type whose codec finishes
    // at once. A Ref codec keeps the address of its target until resolveAll and would be left
    // pointing at a dead variable.
    T v{};
    FieldCodec<T>::read(j, v, *this);
    return v;
  }
  // Runs f; an exception other than SceneFileError becomes one at the current path.
  template <class F>
  void guarded(F&& f) {
    try {
      f();
    } catch (const SceneFileError&) {
      // Already carries its file and path, perhaps those of a nested template, so it goes on
      // unchanged.
      throw;
    } catch (const std::exception& e) {
      // Scopes opened inside f have closed during unwinding, so the path reported is the one in
      // force where guarded was called.
      fail(e.what());
    }
  }

  std::string file_;
  std::vector<std::string> path_;
  const JsonKeyOrder* order_;
  const Registry& registry_;
  TemplateStore& templates_;
  ReadCounts& counts_;
  std::vector<SceneObject*> roots_;
  std::vector<Deferred> deferred_;
};

// "Canvas/Menu/InfoPanel" splits into the root "Canvas" and the rest "Menu/InfoPanel", which
// findChild looks up below it; "Canvas" alone gives the root itself. One leading '/' is ignored.
// Where roots share a name the first wins for a bare name, but a longer path tries the next one
// when the child is not found. Returns null when nothing matches, and the caller reports that.
SceneObject* FileReader::resolveObject(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (SceneObject* r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r;
    if (SceneObject* found = r->findChild(rest)) return found;
  }
  return nullptr;
}

void FileReader::resolveAll() {
  // Loops by index and tests size() each time because a resolution may append to deferred_, which
  // can reallocate it. For the same reason the function is moved out before it is called: it must
  // not run from storage that may be freed under it.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    auto resolve = std::move(deferred_[i].resolve);
    path_ = deferred_[i].path;
    guarded([&] { resolve(*this); });
  }
  deferred_.clear();
}

// nlohmann::json keeps object keys sorted, so the order in the file comes from order_ when it
// knows this object. Without it the keys come back sorted. The order matters to setters that are
// applied one after another.
std::vector<std::string> FileReader::keysOf(const Json& j) const {
  if (order_)
    if (const auto* keys = order_->of(j)) return *keys;
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

void FileReader::readSceneDocument(const Json& doc, Scene& into) {
  if (!doc.is_object()) fail(std::string("expected a scene {\"objects\": [...]}, got ") + detail::jsonKind(doc));
  for (const std::string& k : keysOf(doc))
    if (k != "objects" && k != "scene" && k != "persistent") {
      PathScope at(*this, k);
      fail("unknown key \"" + k + "\" in a scene file (expected objects, scene, persistent)");
    }
  // The document is const, and operator[] on a const Json requires the key to exist, so contains()
  // comes before each lookup.
  if (!doc.contains("objects")) fail("a scene file needs \"objects\"");
  if (doc.contains("scene")) {
    PathScope at(*this, "scene");
    // The scene's name is only checked to be a string; nothing is set from it.
    if (!doc["scene"].is_string()) fail(std::string("expected the scene's name, got ") + detail::jsonKind(doc["scene"]));
  }
  // Both lists feed the same roots_ and are resolved together afterwards, so an object under
  // "objects" may refer to one under "persistent" and the other way round.
  for (const char* list : {"objects", "persistent"}) {
    if (!doc.contains(list)) continue;
    PathScope at(*this, list);
    const Json& objects = doc[list];
    if (!objects.is_array()) fail(std::string("expected an array of objects, got ") + detail::jsonKind(objects));
    for (size_t i = 0; i < objects.size(); ++i) {
      PathScope item(*this, i);
      readRoot(objects[i], into, nullptr, nullptr);
    }
  }
  resolveAll();
}

// Runs before the object is created, so an unknown or misplaced key leaves nothing behind. The
// list under "unregistered" is checked for its shape and then ignored; beside "template" the key
// is refused as unknown.
void FileReader::checkKeys(const Json& j, const std::vector<std::string>& keys, bool instance) {
  for (const std::string& k : keys) {
    if (k == "unregistered" && !instance) {
      PathScope at(*this, k);
      const Json& v = j[k];
      if (!v.is_array() || !std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_string(); }))
        fail("expected a list of type names");
      continue;
    }
    if (!isOneOf(kObjectKeys, k)) {
      PathScope at(*this, k);
      fail("unknown key \"" + k + "\" (an object has " + listOf(kObjectKeys) + ")");
    }
    if (instance && (k == "components" || k == "children" || k == "rect")) {
      PathScope at(*this, k);
      fail("\"" + k + "\" cannot stand beside \"template\": a template copy takes it from the template");
    }
  }
}

// heldActive is non-null just for the root of a template copy whose caller wants to activate it
// later. The root is then kept inactive and the state the file asks for is stored in *heldActive.
// Children get null, so their own "active" is applied directly.
SceneObject& FileReader::readObject(const Json& j, Scene& into, SceneObject* parent, bool* heldActive) {
  if (!j.is_object()) fail(std::string("expected an object {\"name\": ...}, got ") + detail::jsonKind(j));
  const std::vector<std::string> keys = keysOf(j);
  const bool instance = j.contains("template");
  checkKeys(j, keys, instance);
  // Returns before the object is counted: the root of the copy is counted when the template's
  // reader reaches it here, so an instance counts once.
  if (instance) return readInstance(j, keys, into, parent, heldActive);

  if (!j.contains("name")) fail("an object needs a \"name\"");
  std::string name;
  {
    PathScope at(*this, "name");
    name = read<std::string>(j["name"]);
    if (const std::string problem = objectNameProblem(name); !problem.empty()) fail(problem);
  }
  // Counts before creating, so exactly kMaxSceneObjects objects are allowed and the next one fails
  // without being made.
  if (++counts_.objects > kMaxSceneObjects)
    fail("more than " + std::to_string(kMaxSceneObjects) + " objects in one scene file, template copies included");
  // The last argument asks for a rectangle when "rect" is present; readRect below relies on it
  // when it dereferences rectTransform().
  SceneObject& o = into.createObject(name, parent, j.contains("rect"));
  try {
    // Done before any component is added, so the object is inactive while its fields and
    // references are read. True is what stays in *heldActive when the file has no "active" key.
    if (heldActive) {
      *heldActive = true;
      o.setActive(false);
    }
    applyObjectValues(j, keys, o, heldActive);
    if (j.contains("rect")) {
      PathScope at(*this, "rect");
      readRect(j["rect"], *o.rectTransform());
    }
    if (j.contains("components")) {
      PathScope at(*this, "components");
      readComponents(j["components"], o);
    }
    if (j.contains("children")) {
      PathScope at(*this, "children");
      const Json& children = j["children"];
      if (!children.is_array()) fail(std::string("expected an array of objects, got ") + detail::jsonKind(children));
      for (size_t i = 0; i < children.size(); ++i) {
        PathScope item(*this, i);
        readObject(children[i], into, &o, nullptr);
      }
    }
  } catch (...) {
    // A copy being added to a live scene is taken out again; a scene being read is
    // discarded whole by its reader's caller.
    if (heldActive && into.isLive()) into.app().destroy(o);
    throw;
  }
  return o;
}

// Makes a copy of the named template, then lays this object's own name and values over it. Keys
// that are not given keep what the template set.
SceneObject& FileReader::readInstance(const Json& j, const std::vector<std::string>& keys, Scene& into, SceneObject* parent,
                                      bool* heldActive) {
  const Template* t = nullptr;
  {
    PathScope at(*this, "template");
    const Json& spec = j["template"];
    if (!spec.is_string()) fail(std::string("expected a template path, got ") + detail::jsonKind(spec));
    const std::string path = spec.get<std::string>();
    if (const std::string problem = templatePathProblem(path); !problem.empty()) fail(problem + ": \"" + path + "\"");
    if (!templates_.exists(path)) fail("no template \"" + path + "\" in assets/templates");
    try {
      // A cycle is reported at this "template" key; other errors from get() pass through as they
      // are.
      t = &templates_.get(path);
    } catch (const TemplateCycleError& e) {
      fail(e.what());
    }
  }
  // Stands outside the try below because copyTemplate takes its own root out when it fails; inside
  // it, the root would have to be destroyed twice or not be known at all. The copy's references
  // are resolved here, before the renaming, so paths in the template begin with the template's
  // root name, while paths in this file use the new one.
  SceneObject& root = copyTemplate(*t, into, parent, registry_, templates_, heldActive, counts_);
  try {
    if (j.contains("name")) {
      PathScope at(*this, "name");
      std::string name = read<std::string>(j["name"]);
      if (const std::string problem = objectNameProblem(name); !problem.empty()) fail(problem);
      root.setName(std::move(name));
    }
    applyObjectValues(j, keys, root, heldActive);
  } catch (...) {
    if (heldActive && into.isLive()) into.app().destroy(root);
    throw;
  }
  return root;
}

// Ignores keys that other steps handle, such as "name" and "components". For an instance it runs
// after the template's own values, so an "active" given here replaces the one the template left in
// *heldActive.
void FileReader::applyObjectValues(const Json& j, const std::vector<std::string>& keys, SceneObject& o, bool* heldActive) {
  Transform& tr = o.transform();
  for (const std::string& k : keys) {
    const Json& v = j[k];
    PathScope at(*this, k);
    if (k == "tag") {
      const std::string tag = read<std::string>(v);
      if (tag.empty()) fail("a tag cannot be empty (objects without one are \"Untagged\")");
      o.setTag(tag);
    } else if (k == "layer") {
      const int layer = read<int>(v);
      if (layer < 0 || layer > 31) fail("layers are 0..31, got " + std::to_string(layer));
      o.setLayer(layer);
    } else if (k == "active") {
      const bool active = read<bool>(v);
      if (heldActive)
        *heldActive = active;
      else
        o.setActive(active);
    } else if (k == "position") {
      const Vec3 p = read<Vec3>(v);
      if (RectTransform* rt = o.rectTransform()) {
        // [0, 0, 5] is accepted and [1, 0, 5] refused; the test for zero is exact.
        if (p.x != 0.f || p.y != 0.f) fail("a rect object is placed by rect.anchoredPosition; its position gives only z ([0, 0, z])");
        // The rectangle's placement stays exactly as it is; only the depth changes.
        const Vec2 anchored = rt->anchoredPosition();
        rt->setLocalPosition({0.f, 0.f, p.z});
        rt->setAnchoredPosition(anchored);
      } else {
        tr.setLocalPosition(p);
      }
    } else if (k == "rotation") {
      tr.setLocalRotation(read<Quat>(v));
    } else if (k == "scale") {
      tr.setLocalScale(read<Vec3>(v));
    }
  }
}

void FileReader::readRect(const Json& j, RectTransform& rt) {
  if (!j.is_object()) fail(std::string("expected a rectangle {\"anchoredPosition\", ...}, got ") + detail::jsonKind(j));
  for (const std::string& k : keysOf(j)) {
    PathScope at(*this, k);
    const Json& v = j[k];
    if (k == "anchoredPosition")
      rt.setAnchoredPosition(read<Vec2>(v));
    else if (k == "sizeDelta")
      rt.setSizeDelta(read<Vec2>(v));
    else if (k == "anchorMin")
      rt.setAnchorMin(read<Vec2>(v));
    else if (k == "anchorMax")
      rt.setAnchorMax(read<Vec2>(v));
    else if (k == "pivot")
      rt.setPivot(read<Vec2>(v));
    else
      fail("unknown key \"" + k + "\" in a rectangle (expected " + listOf(kRectKeys) + ")");
  }
  // Along an axis whose anchors meet, the size is sizeDelta itself; between anchors apart it is
  // added to the parent's span, where a negative value is an inset.
  const Vec2 size = rt.sizeDelta(), low = rt.anchorMin(), high = rt.anchorMax();
  // Tested after all keys are read, since the size may stand before the anchors in the file. With
  // both x anchors at 0.5 a width of -10 is refused; with anchors 0 and 1 it is an inset of 10 in
  // total and is allowed.
  if ((low.x == high.x && size.x < 0.f) || (low.y == high.y && size.y < 0.f)) {
    PathScope at(*this, "sizeDelta");
    fail("a rectangle's size cannot be negative, got [" + std::to_string(size.x) + ", " + std::to_string(size.y) + "]");
  }
}

// Two passes: the first creates the components and fills their fields, the second checks required
// siblings. Each entry either adds one item to made or throws, so an index in made is also the
// index in the JSON list, and the second pass uses it for its messages.
void FileReader::readComponents(const Json& list, SceneObject& o) {
  if (!list.is_array()) fail(std::string("expected an array of components, got ") + detail::jsonKind(list));
  std::vector<std::pair<Component*, const ComponentType*>> made;
  for (size_t i = 0; i < list.size(); ++i) {
    PathScope item(*this, i);
    const Json& j = list[i];
    if (!j.is_object()) fail(std::string("expected a component {\"type\": ...}, got ") + detail::jsonKind(j));
    if (!j.contains("type")) fail("a component needs a \"type\"");
    const ComponentType* type = nullptr;
    {
      PathScope at(*this, "type");
      const std::string name = read<std::string>(j["type"]);
      type = registry_.find(name);
      if (!type) fail("unknown component type \"" + name + "\"");
    }
    // The counter is raised only for collider types, because && skips the increment for the rest.
    if (type->schema.collider && ++counts_.colliders > kMaxSceneColliders)
      fail("more than " + std::to_string(kMaxSceneColliders) +
           " colliders (2D and 3D together) in one scene file, template copies included");
    Component* c = nullptr;
    // Guarded so that an exception from the constructor or from addComponent names this entry.
    guarded([&] { c = &o.addComponent(type->make()); });
    void* self = type->self ? type->self(*c) : c;
    for (const std::string& k : keysOf(j)) {
      // "type" and "enabled" are taken before the schema is asked, so a schema field with either
      // name could not be set from a file.
      if (k == "type") continue;
      PathScope at(*this, k);
      if (k == "enabled") {
        c->setEnabled(read<bool>(j[k]));
        continue;
      }
      const FieldInfo* f = type->schema.field(k);
      if (!f) fail("unknown field \"" + k + "\" of " + type->name);
      // A reference field may leave its address in the queue, so the component must stay where it
      // is until resolveAll has run.
      guarded([&] { f->read(self, j[k], *this); });
    }
    // After the references this component asked for, so a check sees them resolved.
    for (const CheckInfo& check : type->schema.checks) {
      PathScope at(*this, check.field);
      // Put into the queue directly, not through defer(), which would count it as a reference. The
      // lambda points at the CheckInfo inside the registry's schema, so that schema must not
      // change before the queue has run. Checks run for fields the file leaves out as well.
      deferred_.push_back({[self, &check](ReadContext& ctx) {
                             if (!check.valid(self)) ctx.fail(check.field + " " + check.reason);
                           },
                           path_});
    }
    made.emplace_back(c, type);
  }
  // Required siblings may come later in the list, so they are checked once all are there.
  for (size_t i = 0; i < made.size(); ++i) {
    const auto& [c, type] = made[i];
    const SchemaInfo& s = type->schema;
    for (size_t r = 0; r < s.required.size(); ++r) {
      bool found = false;
      for (size_t k = 0; k < o.componentCount() && !found; ++k) {
        const Component& other = o.componentAt(k);
        // A component does not satisfy its own requirement: a type that requires itself needs a
        // second one on the object.
        if (&other == c) continue;
        // requiredBy may be shorter than required or hold empty entries. Without a predicate the
        // match is by exact type, so a class derived from the required one does not count.
        found = r < s.requiredBy.size() && s.requiredBy[r] ? s.requiredBy[r](other) : std::type_index(typeid(other)) == s.required[r];
      }
      if (!found) {
        const ComponentType* needed = registry_.find(s.required[r]);
        PathScope item(*this, i);
        fail(type->name + " needs a " + (needed ? needed->name : std::string(s.required[r].name())) + " on the same object");
      }
    }
  }
}

}  // namespace

// Fills a scene that is not live. On an error the objects made so far stay in it, so the caller
// has to discard the scene.
void readScene(const JsonDocument& doc, const std::string& file, Scene& into, const Registry& registry, TemplateStore& templates) {
  // In a live scene components would be created as they are added, before their fields and
  // references are read.
  if (into.isLive()) throw std::logic_error("scene files are read into scenes that are not live yet ('" + into.name() + "' is)");
  ReadCounts counts;
  FileReader reader(file, {}, doc.order.get(), registry, templates, counts);
  reader.readSceneDocument(doc.value, into);
}

// file is not opened here; it is the name messages use.
void readSceneText(std::string_view text, const std::string& file, Scene& into, const Registry& registry, TemplateStore& templates) {
  readScene(parseJsonDocument(text, file), file, into, registry, templates);
}

void readSceneFile(const std::filesystem::path& file, Scene& into, const Registry& registry, TemplateStore& templates) {
  readScene(readJsonDocument(file), file.string(), into, registry, templates);
}

namespace {

SceneObject& copyTemplate(const Template& t, Scene& into, SceneObject* parent, const Registry& registry,
                          TemplateStore& templates, bool* heldActive, ReadCounts& counts) {
  // The base path makes messages read like "/root/children/0" in the template's own file. This
  // reader knows one root, so references inside the template cannot reach objects of the file that
  // uses it.
  FileReader reader(t.file(), {"root"}, t.keyOrder(), registry, templates, counts);
  SceneObject& root = reader.readRoot(t.root(), into, parent, heldActive);
  try {
    reader.resolveAll();
  } catch (...) {
    if (heldActive && into.isLive()) into.app().destroy(root);
    throw;
  }
  return root;
}

}  // namespace

// Starts fresh counts, so the limits apply to this one copy with whatever it nests. *references,
// if asked for, is set on success and is also true when a nested template held the reference. With
// heldActive the root is returned inactive, and the caller applies the stored state.
SceneObject& readTemplateCopy(const Template& t, Scene& into, SceneObject* parent, const Registry& registry, TemplateStore& templates,
                              bool* heldActive, bool* references) {
  ReadCounts counts;
  SceneObject& root = copyTemplate(t, into, parent, registry, templates, heldActive, counts);
  if (references) *references = counts.references > 0;
  return root;
}

}  // namespace engine

/*
 * Loads template files on first request, checks each by building one copy in a private
 * application, and copies them into scenes. get() caches the parsed tree together with a pool
 * where the prototype allows one; instantiate() takes a copy from that pool or reads one from the
 * tree, then places it and switches it on. Building a copy can lead back into get() for templates
 * nested inside, so reading_ holds the chain of unfinished reads.
 */
#include "engine/assets/template_store.h"

#include <algorithm>

#include "engine/assets/json_document.h"
#include "engine/assets/registry.h"
#include "engine/assets/scene_reader.h"
#include "engine/assets/template_pool.h"
#include "engine/assets/template_ref.h"
#include "engine/core/application.h"

namespace engine {

namespace {
// With 32 reads unfinished, one more nested inside them is refused.
constexpr size_t kMaxTemplateNesting = 32;
}  // namespace

Template::Template(std::string path, Json root) : path_(std::move(path)), root_(std::move(root)) {}

Template::~Template() = default;

TemplateStore::TemplateStore(std::filesystem::path templatesDir, const Registry& registry)
    : dir_(std::move(templatesDir)), registry_(registry) {}

TemplateStore::~TemplateStore() = default;

std::filesystem::path TemplateStore::fileOf(std::string_view path) const { return dir_ / (std::string(path) + ".json"); }

bool TemplateStore::exists(std::string_view path) const {
  const std::string p(path);
  if (!templatePathProblem(p).empty()) return false;
  // The error_code form makes an unreachable file count as missing instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(fileOf(p), ec);
}

// The reference stays good while the store lives, since nothing here removes an entry from
// loaded_. A template enters the cache only after its test copy was built, so a failed read is
// tried again on the next call.
const Template& TemplateStore::get(std::string_view path) {
  if (auto it = loaded_.find(path); it != loaded_.end()) return *it->second;
  const std::string p(path);
  const std::string file = fileOf(p).string();
  if (const std::string problem = templatePathProblem(p); !problem.empty()) throw SceneFileError(file, "/", problem);
  // If a contains b and b contains a, reading_ is [a, b] when a is asked for again, and the
  // message shows "a -> b -> a". The cache cannot answer first, because a is not stored until its
  // read ends.
  if (std::find(reading_.begin(), reading_.end(), p) != reading_.end()) {
    std::string chain;
    for (auto it = std::find(reading_.begin(), reading_.end(), p); it != reading_.end(); ++it) chain += *it + " -> ";
    throw TemplateCycleError("template \"" + p + "\" contains itself (" + chain + p + ")");
  }
  // Each level of templates inside templates is a level of recursion in the reader.
  if (reading_.size() >= kMaxTemplateNesting)
    throw TemplateCycleError("templates nested more than " + std::to_string(kMaxTemplateNesting) + " deep (at \"" + p + "\")");
  if (!exists(p)) throw SceneFileError(file, "/", "no template \"" + p + "\" in assets/templates");

  JsonDocument doc = readJsonDocument(fileOf(p));
  if (!doc.value.is_object()) throw SceneFileError(file, "/", std::string("expected a template {\"root\": {...}}, got ") + detail::jsonKind(doc.value));
  for (auto it = doc.value.begin(); it != doc.value.end(); ++it)
    if (it.key() != "root")
      throw SceneFileError(file, "/" + escapePointerSegment(it.key()), "unknown key \"" + it.key() + "\" in a template file (expected root)");
  if (!doc.value.contains("root")) throw SceneFileError(file, "/", "a template file needs a \"root\" object");

  // Moving (not copying) the root keeps the storage the key order is recorded against.
  auto t = std::make_unique<Template>(p, std::move(doc.value["root"]));
  t->order_ = std::move(doc.order);
  t->file_ = file;

  // Checked by building one copy, which also tells the root's component types.
  if (!scratch_) {
    scratch_ = std::make_unique<Application>();
    scratch_->log().setConsole(false);
  }
  reading_.push_back(p);
  // Takes the path off again on a throw too; a leftover entry would make the next request for this
  // template look like a cycle.
  struct PopOnExit {
    std::vector<std::string>& v;
    ~PopOnExit() { v.pop_back(); }
  } popOnExit{reading_};
  if (!prototypes_) prototypes_ = std::make_unique<Scene>(*scratch_, "template prototypes", -1);
  {
    bool references = false;
    SceneObject& root = readTemplateCopy(*t, *prototypes_, nullptr, registry_, *this, nullptr, &references);
    for (size_t i = 0; i < root.componentCount(); ++i)
      if (const Component& c = root.componentAt(i); const ComponentType* type = registry_.find(std::type_index(typeid(c))))
        t->rootComponents_.push_back(type->name);
    // The pool holds a reference to root and remakes its copies from it, so the prototype must
    // stay in its scene unchanged while the pool hands out copies.
    if (TemplatePool::poolable(root, registry_, references)) t->pool_ = std::make_unique<TemplatePool>(root, registry_);
  }
  // Bound before t is moved from; the move hands over the pointer, and the Template itself stays
  // where it is.
  const Template& stored = *t;
  loaded_.emplace(p, std::move(t));
  return stored;
}

std::vector<const Template*> TemplateStore::withRootComponent(std::string_view typeName) {
  std::vector<std::string> paths;
  std::error_code ec;
  namespace fs = std::filesystem;
  // An error ends the walk without throwing, so a missing folder gives an empty result.
  for (fs::recursive_directory_iterator it(dir_, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    std::string rel = it->path().lexically_relative(dir_).generic_string();
    // "stones/big_a.json" has 17 characters and is cut to 12, leaving "stones/big_a", the form
    // get() expects.
    rel.resize(rel.size() - 5);  // ".json"
    if (templatePathProblem(rel).empty()) paths.push_back(std::move(rel));
  }
  std::sort(paths.begin(), paths.end());
  std::vector<const Template*> out;
  for (const std::string& p : paths) {
    const Template& t = get(p);
    const auto& types = t.rootComponents();
    if (std::find(types.begin(), types.end(), typeName) != types.end()) out.push_back(&t);
  }
  return out;
}

// Builds or reuses a copy, then places, activates and starts it, in that order. A parent decides
// the scene; the active scene counts only without one.
SceneObject& TemplateStore::instantiate(Application& app, const Template& t, const Vec3& position, const Quat& rotation,
                                        SceneObject* parent) {
  Scene& into = parent ? parent->scene() : app.activeScene();
  bool active = true;
  // Copies come back only to the store of their own application, which outlives its scenes.
  TemplatePool* pool = app.find<TemplateStore>() == this ? t.pool() : nullptr;
  SceneObject* kept = pool ? pool->take(into, parent, active) : nullptr;
  // Counted before the read, so a read that throws is included.
  if (!kept) ++copiesRead_;
  SceneObject& root = kept ? *kept : readTemplateCopy(t, into, parent, registry_, *this, &active);
  // Needed on both paths: a copy just read from the tree reaches the pool on its destruction only
  // through this. Null when the template has no usable pool.
  root.setRecycler(pool);
  // These are world values, so they are set once the root is under its parent, and before
  // activation, so components find the final placement when they are created.
  root.transform().setPosition(position);
  root.transform().setRotation(rotation);
  // The root was held inactive while the copy was built; switching it on creates (and
  // enables) every component of the tree before any of them starts.
  if (active) root.setActive(true);
  // In a scene that is not live yet, the copy is left for later.
  if (into.isLive()) app.makeLive(root);
  return root;
}

SceneObject& TemplateStore::instantiate(Application& app, const TemplateRef& ref, const Vec3& position, const Quat& rotation,
                                        SceneObject* parent) {
  // An empty reference is valid in a scene file, where it means no template, but there is nothing
  // to copy.
  if (!ref) throw SceneFileError(dir_.string(), "/", "an empty template reference cannot be copied");
  return instantiate(app, get(ref.path), position, rotation, parent);
}

}  // namespace engine

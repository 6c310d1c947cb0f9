/*
 * Feeds broken scene files, templates and build lists to the asset readers and checks that each is
 * refused with a SceneFileError that points at the fault. A table of Damaged rows drives one
 * parameterised body, which builds a new Application, registry, template store and scene for each
 * row. A template cycle has its own test, because the error must name the template file that
 * closes the loop and not the scene file that was read. The build list test writes its own inputs
 * to the temporary directory, rewriting one build.json for each case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/scene_file_source.h"
#include "engine/assets/scene_reader.h"
#include "engine/assets/template_store.h"
#include "test_components.h"

using namespace engine;
using namespace assets_test;

namespace {

struct Damaged {
  const char* file;   // in data/damaged
  const char* where;  // JSON path, or line and column
  const char* reason; // part of the reason
  // The rows of the table give only the first three values, so they all read templates from
  // data/templates.
  const char* templates = "templates";
};

// Found by googletest through argument-dependent lookup, so a failing row is printed by its file
// name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Damaged& d) { return os << d.file; }

class DamagedFile : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedFile, IsRefusedWithFilePathAndReason) {
  const Damaged& d = GetParam();
  Application app;
  app.log().setConsole(false);
  const Registry registry = testRegistry();
  TemplateStore templates(dataDir() + "/" + d.templates, registry);
  Scene scene(app, "damaged", -1);
  const std::string file = dataDir() + "/damaged/" + d.file;
  try {
    readSceneFile(file, scene, registry, templates);
    // FAIL() returns from the test body, so the handler below runs only for a real refusal.
    FAIL() << d.file << " was read";
  } catch (const SceneFileError& e) {
    // The location must match exactly, while the reason is searched for a fragment, so its
    // remaining wording may change without touching the table.
    EXPECT_EQ(e.where(), d.where);
    EXPECT_NE(e.reason().find(d.reason), std::string::npos) << e.reason();
    // The one line shown to the user carries all three.
    const std::string line = e.what();
    EXPECT_NE(line.find(d.file), std::string::npos) << line;
    EXPECT_NE(line.find(d.where), std::string::npos) << line;
    EXPECT_NE(line.find(d.reason), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedFile,
    ::testing::Values(
        Damaged{"syntax.json", "line 2, column 16", "syntax error"},
        Damaged{"unknown_component.json", "/objects/0/components/0/type", "unknown component type \"Test::Nope\""},
        Damaged{"unknown_field.json", "/objects/0/children/1/components/0/_sped", "unknown field \"_sped\" of Test::Mover"},
        Damaged{"wrong_type.json", "/objects/0/components/0/_speed", "expected a number, got a string"},
        Damaged{"bad_layer.json", "/objects/0/layer", "layers are 0..31"},
        Damaged{"bad_layer_32.json", "/objects/1/layer", "layers are 0..31, got 32"},
        Damaged{"bad_layer_negative.json", "/objects/1/layer", "layers are 0..31, got -1"},
        Damaged{"dangling_ref.json", "/objects/0/components/0/target", "\"A/Nobody\" resolves to nothing"},
        Damaged{"dangling_call.json", "/objects/0/components/0/onHit/0", "\"Ghost\" resolves to nothing"},
        Damaged{"template_outside.json", "/objects/0/template", "leaves assets/templates"},
        Damaged{"template_absolute.json", "/objects/0/template", "relative to assets/templates"},
        Damaged{"template_field_outside.json", "/objects/0/components/0/spawn/template", "leaves assets/templates"},
        Damaged{"template_missing.json", "/objects/0/template", "no template \"stones/nope\""},
        Damaged{"missing_sibling.json", "/objects/0/components/0", "Test::Wheel needs a Test::Body on the same object"},
        Damaged{"duplicate_key.json", "/objects/0/name", "duplicate key \"name\""},
        Damaged{"unknown_object_key.json", "/objects/0/colour", "unknown key \"colour\""},
        Damaged{"missing_name.json", "/objects/0", "needs a \"name\""},
        Damaged{"beside_template.json", "/objects/0/components", "cannot stand beside \"template\""}),
    [](const auto& p) {
      // A test name may hold only letters, digits and underscores, so the file name is cut at its
      // first dot: "bad_layer_32.json" gives "bad_layer_32". Two rows whose names agree up to that
      // dot would clash.
      std::string n = p.param.file;
      return n.substr(0, n.find('.'));
    });

// A template that contains itself through another is refused where the loop closes, in the
// file that closes it, instead of recursing without end.
TEST(DamagedTemplate, CycleIsRefusedWhereItCloses) {
  Application app;
  app.log().setConsole(false);
  const Registry registry = testRegistry();
  TemplateStore templates(dataDir() + "/cycle_templates", registry);
  Scene scene(app, "damaged", -1);
  try {
    readSceneFile(dataDir() + "/damaged/template_cycle.json", scene, registry, templates);
    FAIL() << "a template cycle was read";
  } catch (const SceneFileError& e) {
    EXPECT_NE(e.file().find("cycle_templates/b.json"), std::string::npos) << e.what();
    // The path is relative to b.json: the scene leads to a, a leads to b, and the first child of
    // b's root asks for a again.
    EXPECT_EQ(e.where(), "/root/children/0/template");
    EXPECT_NE(e.reason().find("\"a\" contains itself (a -> b -> a)"), std::string::npos) << e.reason();
  }
  // The name climbs out of the template directory towards the scene file read above, so exists()
  // must say no even though that file is there.
  EXPECT_FALSE(templates.exists("../damaged/template_cycle"));
}

TEST(BuildList, NamesScenesThatHaveFiles) {
  EXPECT_EQ(loadBuildList(dataDir() + "/build.json"), (std::vector<std::string>{"roundtrip", "instances"}));

  const std::string dir = ::testing::TempDir() + "/build_list_test";
  std::filesystem::create_directories(dir + "/scenes");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anything reads it. With Launcher present, a case fails for the fault it is about and
  // not for a missing scene.
  std::ofstream(dir + "/scenes/Launcher.json") << "{\"objects\": []}";
  const struct {
    const char* text;
    const char* where;
    const char* reason;
  } cases[] = {
      {R"({"scenes": ["Launcher", "Missing"]})", "/scenes/1", "has no file scenes/Missing.json"},
      {R"({"scenes": ["Launcher", "Launcher"]})", "/scenes/1", "listed twice"},
      {R"({"scenes": ["../Launcher"]})", "/scenes/0", "'/'"},
      {R"({"scenes": []})", "/scenes", "empty"},
      {R"({"scene": ["Launcher"]})", "/scene", "unknown key"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir + "/build.json", std::ios::trunc) << c.text;
    try {
      loadBuildList(dir + "/build.json");
      // Unlike FAIL(), this records the failure without returning, so the remaining cases still
      // run.
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const SceneFileError& e) {
      EXPECT_EQ(e.where(), c.where) << c.text;
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << c.text << ": " << e.reason();
    }
  }
}

}  // namespace

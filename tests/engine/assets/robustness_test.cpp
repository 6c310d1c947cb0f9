/*
 * Throws hostile text at the scene reader: extreme nesting, syntax errors and randomly damaged
 * copies of a valid file. The fixture's read() turns a SceneFileError into its message and lets
 * other exceptions through, which is how a test tells a refusal from an escape. The application,
 * registry and template store are shared by the reads of one test, the scene is not.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "engine/assets/scene_reader.h"
#include "engine/assets/template_store.h"
#include "test_components.h"

using namespace engine;
using namespace assets_test;

namespace {

// The registry is declared before the template store because members are built in that order and
// the store is built from it.
struct Reading : ::testing::Test {
  Application app;
  Registry registry = testRegistry();
  TemplateStore templates{dataDir() + "/templates", registry};
  Reading() { app.log().setConsole(false); }
  // Reads text as a scene; returns the refusal, or "" when the text was read.
  std::string read(const std::string& text) {
    // A scene of its own for each call, so what a refused read left behind cannot affect the next.
    Scene scene(app, "s", -1);
    try {
      readSceneText(text, "t.json", scene, registry, templates);
      return "";
    } catch (const SceneFileError& e) {
      return e.what();
    }
  }
};

TEST_F(Reading, DeepNestingIsRefusedWithItsPath) {
  // The brackets balance, which leaves depth as the thing to refuse.
  std::string arrays(100000, '[');
  EXPECT_NE(read(arrays + std::string(100000, ']')).find("nested deeper than"), std::string::npos);

  std::string objects = R"({"objects": [)";
  // Each round opens an object and an array and nothing is closed, so the depth limit has to act
  // before the end of the text is reached, or a syntax error would be reported instead.
  for (int i = 0; i < 40; ++i) objects += R"({"name": "x", "children": [)";
  const std::string refusal = read(objects);
  EXPECT_NE(refusal.find("t.json: /objects/0/children/0/children/0/"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("nested deeper than"), std::string::npos) << refusal;
}

TEST_F(Reading, SyntaxErrorsGiveLineAndColumn) {
  EXPECT_NE(read("{\"objects\": [\n\n   @]}").find("t.json: line 3, column 4: "), std::string::npos);
  EXPECT_NE(read("").find("t.json: line 1, column 1: "), std::string::npos);
  // The closing brace is column 15 and the space 16, so the stray x is at 17.
  EXPECT_NE(read("{\"objects\": []} x").find("line 1, column 17"), std::string::npos);
  EXPECT_NE(read("{\"objects\": [\"\xff\"]}").find("line 1, column"), std::string::npos) << "invalid UTF-8";
}

// Damaged copies of a valid file (bytes flipped, cut, repeated) are read or refused with a
// SceneFileError; nothing else escapes, and the sanitizer build sees no fault or leak.
TEST_F(Reading, DamagedBytesAreReadOrRefusedCleanly) {
  std::ifstream in(dataDir() + "/scenes/roundtrip.json", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string original = ss.str();
  ASSERT_EQ(read(original), "");
  // A fixed seed, so a failing round comes back on the next run.
  std::mt19937 rng(12345);
  const std::string alphabet = "{}[]\",:0123456789.-eE truefalsnul\\/#";
  int refused = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string text = original;
    const int edits = 1 + static_cast<int>(rng() % 4);
    // An edit can empty the text, and the check keeps the remainder by size() below from dividing
    // by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = rng() % text.size();
      switch (rng() % 4) {
        case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
        case 1: text.erase(at, 1 + rng() % 8); break;
        case 2: text.insert(at, text.substr(at, 1 + rng() % 16)); break;
        default: text.resize(at); break;
      }
    }
    try {
      if (!read(text).empty()) ++refused;
    } catch (const std::exception& e) {
      FAIL() << "escaped " << e.what() << " for:\n" << text;
    }
  }
  // Guards the test itself: with no refusal at all, the edits would have damaged nothing.
  EXPECT_GT(refused, 0);
}

}  // namespace

// Reading a 500-object scene file, against plain nlohmann parsing of the same bytes measured
// in the same iteration: the ratio is what building the objects, checking every field and
// resolving the references costs on top of the parse the reader cannot avoid.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/assets/callback_list.h"
#include "engine/assets/ref_codec.h"
#include "engine/assets/registry.h"
#include "engine/assets/scene_reader.h"
#include "engine/assets/template_store.h"
#include "engine/core/application.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Its fields span the kinds of value the reader has to convert: numbers, a vector, a colour, an
// array and a reference. Spin does nothing because the scene text only names it as a callback
// target.
struct Spinner : Component {
  float speed = 0.f;
  int turns = 0;
  Vec3 axis{0.f};
  Color tint{1, 1, 1, 1};
  std::vector<float> steps;
  Ref<SceneObject> next;
  void Spin() {}
};
struct Marker : Component {
  std::string label;
  CallbackList onHit;
};

// Fifty groups of ten: a parent with a component, nine children pointing at their neighbours.
std::string sceneText() {
  std::string s = R"({"objects": [)";
  for (int g = 0; g < 50; ++g) {
    if (g) s += ",";
    const std::string group = "G" + std::to_string(g);
    // Every group's onHit names its own child C1, an object that appears later in the text than
    // the callback pointing at it.
    s += R"({"name": ")" + group + R"(", "position": [1, 2, 3], "rotation": [0, 45, 0], "components": [{"type": "Bench::Marker", "label": "group", "onHit": [{"target": ")" +
         group + R"(/C1", "component": "Bench::Spinner", "method": "Spin"}]}], "children": [)";
    for (int c = 1; c < 10; ++c) {
      if (c > 1) s += ",";
      // The children form a ring: c = 1 gives C2, c = 8 gives C9 and c = 9 wraps to C1, so both
      // forward and backward references occur.
      const std::string next = group + "/C" + std::to_string(c % 9 + 1);
      s += R"({"name": "C)" + std::to_string(c) + R"(", "tag": "Spin", "layer": 3, "scale": [2, 2, 2], "components": [{"type": "Bench::Spinner", "speed": 1.5, "turns": 3, "axis": [0, 1, 0], "tint": "#ff8000", "steps": [0.1, 0.2, 0.3], "next": {"ref": ")" +
           next + R"("}}]})";
    }
    s += "]}";
  }
  return s + "]}";
}

void SceneReadVsParse(benchmark::State& state) {
  Registry registry;
  // The type name and the field names have to match the strings written by sceneText, since the
  // text refers to them by name.
  registry.add<Spinner>("Bench::Spinner")
      .field("speed", &Spinner::speed)
      .field("turns", &Spinner::turns)
      .field("axis", &Spinner::axis)
      .field("tint", &Spinner::tint)
      .field("steps", &Spinner::steps)
      .field("next", &Spinner::next)
      .method("Spin", &Spinner::Spin);
  registry.add<Marker>("Bench::Marker").field("label", &Marker::label).field("onHit", &Marker::onHit);
  Application app;
  app.log().setConsole(false);
  TemplateStore templates("/nonexistent-templates", registry);
  const std::string text = sceneText();

  Clock::duration readTime{}, parseTime{};
  int64_t reads = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      // The scene lives inside the braces so that its destruction also falls before t1: the read
      // time covers construction, reading and teardown.
      Scene scene(app, "bench", -1);
      readSceneText(text, "bench.json", scene, registry, templates);
      benchmark::DoNotOptimize(scene.rootCount());
    }
    const auto t1 = Clock::now();
    {
      // Likewise destroyed before t2, so freeing the parsed tree counts towards the parse.
      Json j = Json::parse(text);
      benchmark::DoNotOptimize(j.size());
    }
    const auto t2 = Clock::now();
    readTime += t1 - t0;
    parseTime += t2 - t1;
    ++reads;
    // Only the read is reported as the benchmark's time; the parse shows up in the counters alone.
    state.SetIterationTime(seconds(t1 - t0));
  }
  state.counters["read_us"] = 1e6 * seconds(readTime) / static_cast<double>(reads);
  state.counters["parse_us"] = 1e6 * seconds(parseTime) / static_cast<double>(reads);
  // A ratio of totals, so long iterations weigh more than they would in a mean of per-iteration
  // ratios.
  state.counters["ratio"] = seconds(readTime) / seconds(parseTime);
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(SceneReadVsParse)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

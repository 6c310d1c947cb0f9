#pragma once
// A small application for the framework's tests: tweens installed, logs captured, frames of
// a fixed step. Assets (a registry with the framework's types and a templates folder) are
// added on request, written to a fresh temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/assets/install_assets.h"
#include "engine/assets/registry.h"
#include "engine/core/application.h"
#include "engine/tween/tween_system.h"
#include "framework/core/register_framework.h"

namespace framework_test {

struct FrameworkApp : ::testing::Test {
  static constexpr double dt = 0.1;
  std::unique_ptr<engine::Application> owned = std::make_unique<engine::Application>();
  engine::Application& app = *owned;
  engine::LogCapture capture{app.log()};
  engine::tween::Tweens& tweens = engine::tween::installTweens(app);
  std::filesystem::path assets;

  FrameworkApp() { app.log().setConsole(false); }
  ~FrameworkApp() override {
    if (!assets.empty()) std::filesystem::remove_all(assets);
  }

  void frames(int n, double step = dt) {
    for (int i = 0; i < n; ++i) app.step(step);
  }

  // Writes assets/templates/<path>.json.
  void writeTemplate(const std::string& path, const std::string& json) { writeAsset("templates/" + path + ".json", json); }

  // Writes a file under the assets folder.
  void writeAsset(const std::string& relative, const std::string& json) {
    if (assets.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      assets = std::filesystem::temp_directory_path() /
               ("framework_test_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
      std::filesystem::remove_all(assets);
    }
    const auto file = assets / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
  }

  // Installs the registry (the framework's types plus `more`) and the assets folder.
  void installAssets(const std::function<void(engine::Registry&)>& more = {}) {
    if (assets.empty()) writeTemplate("unused/empty", R"({"root": {"name": "Empty"}})");
    engine::Registry r;
    Orlix::registerFramework(r);
    if (more) more(r);
    engine::installAssets(app, assets, std::move(r));
  }

  // An empty scene named `name`, opened now (a stand-in for a scene load or reload).
  void loadScene(const std::string& name = "Scene", std::function<void(engine::Scene&)> build = {}) {
    app.scenes().registerScene(name, [build](engine::Scene& s) {
      if (build) build(s);
    });
    app.scenes().loadNow(name);
  }
};

}  // namespace framework_test

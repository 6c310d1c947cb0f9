#pragma once
// A minimal scene-reading context for reading single field values in tests: tracks the JSON
// path, runs deferred steps on demand, resolves no objects and holds no templates.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/read_context.h"
#include "engine/assets/registry.h"

namespace animation_test {

class FakeReadContext : public engine::ReadContext {
 public:
  engine::SceneFileError error(const std::string& reason) const override {
    std::string where;
    for (const std::string& p : path_) where += "/" + p;
    return engine::SceneFileError("test.json", where.empty() ? "/" : where, reason);
  }
  void push(std::string_view key) override { path_.emplace_back(key); }
  void push(size_t index) override { path_.push_back(std::to_string(index)); }
  void pop() override { path_.pop_back(); }
  void defer(std::function<void(engine::ReadContext&)> resolve) override { deferred_.push_back(std::move(resolve)); }
  size_t deferredCount() const override { return deferred_.size(); }
  engine::SceneObject* resolveObject(std::string_view) override { return nullptr; }
  const engine::Registry& registry() const override { return registry_; }
  engine::TemplateStore& templates() override { throw std::logic_error("no templates in this test"); }

 private:
  std::vector<std::string> path_;
  std::vector<std::function<void(engine::ReadContext&)>> deferred_;
  engine::Registry registry_;
};

}  // namespace animation_test

#include "framework/core/auto_loader.h"

#include <stdexcept>

#include "engine/core/app_binding.h"
#include "engine/core/application.h"
#include "framework/core/application_manager_loader.h"
#include "framework/core/tween_manager.h"
#include "framework/events/events.h"
#include "framework/pool/pools_manager.h"

namespace Orlix::Core {

namespace {

// The application the start-up serves and how many of its steps have run: a step that
// failed runs again on the next call, the ones before it do not.
using LoadedFor = engine::AppBinding<AutoLoader>;
int g_stepsDone = 0;

using Step = void (*)(engine::Application&);
// The auto-loaded types in their fixed order.
constexpr Step kSteps[] = {
    &Pool::PoolsManager::Initialize,
    &ApplicationManagerLoader::Initialize,
    &TweenManager::Initialize,
};
constexpr int kStepCount = static_cast<int>(sizeof(kSteps) / sizeof(kSteps[0]));

}  // namespace

void AutoLoader::LoadAutoLoadableObjects(engine::Application& app) {
  if (LoadedFor::isBound(app) && g_stepsDone == kStepCount) return;
  if (app.inFrame()) throw std::logic_error("AutoLoader::LoadAutoLoadableObjects: run the start-up before the first frame, not inside one");
  if (!LoadedFor::isBound(app)) {
    ResetStatics();
    IEvent::Bind(app);
    LoadedFor::bind(app);
    g_stepsDone = 0;
  }
  while (g_stepsDone < kStepCount) {
    kSteps[g_stepsDone](app);
    ++g_stepsDone;
  }
}

bool AutoLoader::IsLoaded(const engine::Application& app) { return LoadedFor::isBound(app) && g_stepsDone == kStepCount; }

void AutoLoader::ResetStatics() {
  // Fresh entries: the subscriber lists of an earlier application go, the names stay those
  // of the fields.
#define ORLIX_RESET_EVENT(Kind, Field) Events::Field = Kind{#Field};
  ORLIX_EVENTS(ORLIX_RESET_EVENT)
#undef ORLIX_RESET_EVENT
  Pool::PoolsManager::Reset();
  TweenManager::Reset();
}

void AutoLoader::ApplicationEnded(const engine::Application& app) {
  if (!LoadedFor::isBound(app)) return;
  ResetStatics();
  IEvent::Unbind();
  LoadedFor::unbind();
  g_stepsDone = 0;
}

}  // namespace Orlix::Core

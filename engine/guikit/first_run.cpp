/*
 * Seeds missing sound and music settings at creation, throwing std::logic_error with the object's
 * path when no settings store is installed.
 */
#include "engine/guikit/first_run.h"

#include <stdexcept>

#include "engine/core/application.h"
#include "engine/store/settings_store.h"

namespace engine {

void FirstRun::onCreate() {
  SettingsStore* store = app().find<SettingsStore>();
  if (!store) throw std::logic_error("FirstRun on '" + object().path() + "' needs the settings store service");
  for (const char* key : {kSoundKey, kMusicKey})
    if (!store->hasKey(key)) store->setInt(key, 1);
}

}  // namespace engine

/*
 * Names an entry's scene fields; source is left out because AudioManager::onCreate fills it.
 */
#include "utilities/audio/sound.h"

#include "engine/assets/schema.h"

void sound::describe(engine::Schema<sound>& s) {
  s.field("name", &sound::name)
      .field("clip", &sound::clip)
      .field("volume", &sound::volume)
      .field("pitch", &sound::pitch)
      .field("loop", &sound::loop);
}

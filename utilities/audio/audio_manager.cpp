/*
 * Plays and stops sounds by name through whichever table is current. Creating a table gives its
 * entries their audio sources, and enabling or disabling it updates a list kept as a service of
 * the application. The static calls take the first usable table from that list and pass the name
 * on to it.
 */
#include "utilities/audio/audio_manager.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/system.h"

namespace {

// The enabled tables in the order they were enabled, so finding "the" table costs the number
// of tables rather than a walk over the scene, which callers do at every shot.
struct SoundTables : engine::Service {
  std::vector<engine::Ref<AudioManager>> enabled;
};

SoundTables& tables(engine::Application& app) {
  if (auto* t = app.find<SoundTables>()) return *t;
  return app.emplace<SoundTables>();
}

}  // namespace

void AudioManager::onCreate() {
  // Entries are walked by reference so that the new source is stored in the table itself, where
  // the lookup by name finds it.
  for (sound& s : sounds) {
    auto& source = object().addComponent<engine::AudioSource>();
    source.setClip(s.clip);
    source.setVolume(s.volume);
    source.setPitch(s.pitch);
    source.setLoop(s.loop);
    s.source = engine::Ref<engine::AudioSource>(source);
  }
}

// Tables are appended, so one that is disabled and enabled again goes behind those that stayed
// enabled.
void AudioManager::onEnable() { tables(app()).enabled.emplace_back(this); }

void AudioManager::onDisable() {
  auto& list = tables(app()).enabled;
  // References whose table is gone are swept out in the same pass.
  std::erase_if(list, [this](const engine::Ref<AudioManager>& r) { return !r || r.get() == this; });
}

// The first match wins, so a later entry with the same name is never reached by name. The pointer
// leads into the vector and must not be kept across a change to it.
sound* AudioManager::entry(std::string_view name) {
  for (sound& s : sounds)
    if (s.name == name) return &s;
  return nullptr;
}

void AudioManager::Playsound(std::string name) {
  if (sound* s = entry(name))
    if (auto* src = s->source.get()) src->play();
}

void AudioManager::Stopsound(std::string name) {
  if (sound* s = entry(name))
    if (auto* src = s->source.get()) src->stop();
}

AudioManager* AudioManager::first(engine::Application& app) {
  auto* t = app.find<SoundTables>();
  if (!t) return nullptr;
  for (auto& r : t->enabled)
    if (AudioManager* m = r.get(); m && m->isActiveAndEnabled()) return m;
  return nullptr;
}

void AudioManager::play(engine::Application& app, std::string_view name) {
  if (AudioManager* m = first(app))
    m->Playsound(std::string(name));
  else
    app.log().error("no AudioManager in the loaded scenes to play \"" + std::string(name) + "\"");
}

void AudioManager::stop(engine::Application& app, std::string_view name) {
  if (AudioManager* m = first(app))
    m->Stopsound(std::string(name));
  else
    app.log().error("no AudioManager in the loaded scenes to stop \"" + std::string(name) + "\"");
}

#pragma once
// TimedSpawner: makes copies of a template at its own place on a repeating delay — the first
// after spawnTime, then one every spawnDelay — until stopped. The battle's end calls stop(),
// which ends the repetition at once; a spawner whose stopspawning flag is raised otherwise
// makes no further copy either, so nothing appears after the battle is over. While its object
// is inactive (the spawners of levels not being played) it makes nothing.
// A level makes its enemies faster or tougher than their template with speedScale and
// healthScale: each copy's Translate speed and EnemyManager health are multiplied by them.

#include "engine/assets/template_ref.h"
#include "engine/core/component.h"

class TimedSpawner : public engine::Component {
 public:
  engine::TemplateRef spawnee;
  bool stopspawning = false;
  float spawnTime = 0.f;   // seconds before the first copy
  float spawnDelay = 0.f;  // seconds between copies (at most one copy per frame)
  float speedScale = 1.f;
  float healthScale = 1.f;

  void onStart() override;
  void spawnobject();
  // Raises stopspawning and ends the repetition: no copy is made after this.
  void stop();
};

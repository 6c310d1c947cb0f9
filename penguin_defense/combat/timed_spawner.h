#pragma once
// TimedSpawner: makes copies of a template at its own place on a repeating delay — the first
// after spawnTime, then one every spawnDelay — until the battle's end raises stopspawning.
// The call that finds the flag raised still makes its copy, then ends the repetition.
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
};

/*
 * Keeps the panel hidden from the start until asked for, with a click sound on opening; an unset
 * panel is skipped.
 */
#include "penguin_defense/campaign/erase_question.h"

#include "penguin_defense/shared/campaign_links.h"

void EraseQuestion::onStart() {
  if (engine::SceneObject* p = panel.get()) p->setActive(false);
}

void EraseQuestion::ask() {
  campaign::playSound(*this, "click");
  if (engine::SceneObject* p = panel.get()) p->setActive(true);
}

void EraseQuestion::dismiss() {
  if (engine::SceneObject* p = panel.get()) p->setActive(false);
}

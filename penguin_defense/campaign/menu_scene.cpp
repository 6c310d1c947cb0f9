/*
 * The button handlers all go through navigateto(), which sets the container's target and directs
 * the camera in the same call, keeping the two in step. onUpdate then does the sliding, so a press
 * during a slide just changes its destination.
 */
#include "penguin_defense/campaign/menu_scene.h"

#include "engine/core/rect_transform.h"
#include "engine/ui/canvas_group.h"
#include "penguin_defense/campaign/menu_camera.h"
#include "penguin_defense/shared/campaign_links.h"

void MenuScene::onStart() {
  menuCam = engine::Ref<MenuCamera>(app().findObjectOfType<MenuCamera>());
  fadeGroupe = engine::Ref<engine::CanvasGroup>(app().findObjectOfType<engine::CanvasGroup>());
  if (auto* g = fadeGroupe.get()) g->setAlpha(1.f);
}

void MenuScene::onUpdate() {
  // Computed from the time since loading, not accumulated, so the frame rate doesn't alter the
  // fade: at 0.5 per second, alpha is 0.5 after one second.
  if (auto* g = fadeGroupe.get()) g->setAlpha(1.f - fadeINspeed * app().time().timeSinceLevelLoad());
  if (engine::RectTransform* c = menucontainer ? menucontainer->rectTransform() : nullptr) {
    const engine::Vec2 a = c->anchoredPosition();
    const engine::Vec3 current(a.x, a.y, c->localPosition().z);
    // Sliding from 0 to -2160 reaches -432 after one frame and -777.6 after two.
    const engine::Vec3 next = current + (DesiredMenuPostion - current) * kShare;
    c->setAnchoredPosition({next.x, next.y});
  }
}

void MenuScene::navigateto(int menuIndex) {
  MenuCamera* cam = menuCam.get();
  if (menuIndex == 1) {
    DesiredMenuPostion = engine::Vec3(-1.f, 0.f, 0.f) * kPageWidth;
    if (cam) cam->movetoLevel();
  } else if (menuIndex == 2) {
    DesiredMenuPostion = engine::Vec3(1.f, 0.f, 0.f) * kPageWidth;
    if (cam) cam->movetoshop();
  } else {
    // Index 0 and any value other than 1 or 2 lead back to the centre page.
    DesiredMenuPostion = engine::Vec3(0.f);
    if (cam) cam->BacktoMenu();
  }
}

void MenuScene::OnThematique() {
  app().log().debug("hhhhhhh :) ");
  navigateto(2);
}

void MenuScene::OnHelp() {
  app().log().debug("yes yes ");
  navigateto(1);
}

void MenuScene::Onback() {
  app().log().debug("yes yes ");
  navigateto(0);
}

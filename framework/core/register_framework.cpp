/*
 * Fills the engine's registry with the framework's components, each added under a name string.
 * What registry.add returns is passed through a describe helper matching the type's base, and the
 * helper's result is chained further to add the type's own fields or needs. ApplicationManager is
 * the one type that skips the helpers.
 */
#include "framework/core/register_framework.h"

#include "engine/assets/registry.h"
#include "engine/ui/text.h"
#include "framework/core/application_manager.h"
#include "framework/core/base.h"
#include "framework/pool/poolable_element.h"
#include "framework/ui/base_button_color.h"
#include "framework/ui/base_button_image.h"
#include "framework/ui/base_button_scale.h"
#include "framework/ui/base_text.h"
#include "framework/ui/canvas_manager.h"
#include "framework/ui/ui_schemas.h"

namespace Orlix {

void registerFramework(engine::Registry& registry) {
  using namespace Orlix::UI;
  describeBase(registry.add<Core::Base>("Orlix::Core::Base"));
  // No describe helper here: the one field is attached straight to the new entry.
  registry.add<Core::ApplicationManager>("Orlix::Core::ApplicationManager")
      .field("isNeedToChangeTimeScale", &Core::ApplicationManager::isNeedToChangeTimeScale);
  describeBase(registry.add<Pool::PoolableElement>("Orlix::Pool::PoolableElement"));

  describeCanvasElement(registry.add<CanvasElement>("Orlix::UI::CanvasElement"));
  describeBase(registry.add<CanvasManager>("Orlix::UI::CanvasManager"));
  // Declares engine::Text as a component BaseText needs.
  describeBase(registry.add<BaseText>("Orlix::UI::BaseText")).needs<engine::Text>();
  describeBaseButton(registry.add<BaseButton>("Orlix::UI::BaseButton"));
  // The helper runs first and pressedColor is chained onto its result.
  describeBaseButton(registry.add<BaseButtonColor>("Orlix::UI::BaseButtonColor"))
      .field("pressedColor", &BaseButtonColor::pressedColor);
  describeBaseButton(registry.add<BaseButtonImage>("Orlix::UI::BaseButtonImage"))
      .field("normalImage", &BaseButtonImage::normalImage)
      .field("pressedImage", &BaseButtonImage::pressedImage);
  describeBaseButton(registry.add<BaseButtonScale>("Orlix::UI::BaseButtonScale"));
}

}  // namespace Orlix

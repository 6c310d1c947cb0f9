#pragma once
// EraseQuestion: the question a button that erases the campaign's progress asks first. The
// button opens the panel (ask); the panel's Yes runs what the button ran before and closes it,
// its No only closes it. Nothing is erased or changed until Yes is tapped.

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

class EraseQuestion : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> panel;

  void ask();
  void dismiss();

  void onStart() override;
};

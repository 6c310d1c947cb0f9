#pragma once
// Components that scenes carry without behaviour: a placeholder script, a marker for effects
// that are scaled by hand in the editor, and the project's read-me notes shown in the editor.

#include <string>
#include <vector>

#include "engine/assets/schema.h"
#include "engine/core/component.h"

class NewBehaviourScript : public engine::Component {};

class EffectScaler : public engine::Component {};

// Notes for whoever opens the project: a header and a list of sections. Nothing reads them
// while the game runs.
class Readme : public engine::Component {
 public:
  struct Section {
    std::string heading, text, linkText, url;
    static void describe(engine::Schema<Section>& s) {
      s.field("heading", &Section::heading).field("text", &Section::text).field("linkText", &Section::linkText).field("url", &Section::url);
    }
  };
  std::string icon;
  std::string title;
  std::vector<Section> sections;
  bool loadedLayout = false;
};

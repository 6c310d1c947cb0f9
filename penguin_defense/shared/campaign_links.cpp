/*
 * Gives campaign components one-line access to the log, the sounds and the widgets, plus two
 * stateless number helpers for bars and list lookups.
 */
#include "penguin_defense/shared/campaign_links.h"

#include <algorithm>

#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "utilities/audio/audio_manager.h"

namespace campaign {

void report(const engine::Component& who, std::string_view what) {
  who.app().log().error(who.typeName() + " on \"" + who.object().path() + "\": " + std::string(what));
}

void playSound(const engine::Component& who, std::string_view name) { AudioManager::play(who.app(), name); }
void stopSound(const engine::Component& who, std::string_view name) { AudioManager::stop(who.app(), name); }

void setText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (auto* t = label.get()) t->setText(text);
}

void setFill(const engine::Ref<engine::Image>& image, float fraction) {
  if (auto* i = image.get()) i->setFillAmount(fraction);
}

void setSlider(const engine::Ref<engine::Slider>& slider, float value) {
  if (auto* s = slider.get()) s->setValue(value);
}

// The result is not capped: 135 of 150 gives 0.9, 180 of 150 gives 1.2.
float fillFraction(float part, float whole) { return whole > 0.f ? part / whole : 0.f; }

// Size 0 must leave first, since std::clamp needs a low bound no higher than its high one. With 4
// entries, 7 becomes 3 and -2 becomes 0.
int clampIndex(int index, size_t size) {
  if (size == 0) return -1;
  return std::clamp(index, 0, static_cast<int>(size) - 1);
}

}  // namespace campaign

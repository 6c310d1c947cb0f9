/*
 * Turns each engine vibration request into a JavaScript call.
 */
#include "web/browser_vibration.h"

#include <emscripten.h>

// Without the typeof test, browsers lacking vibrate would throw here.
EM_JS(void, browser_vibrate, (int milliseconds), {
  if (typeof navigator.vibrate === 'function') navigator.vibrate(milliseconds);
});

namespace web {

void BrowserVibration::vibrate() { browser_vibrate(kMilliseconds); }

}  // namespace web

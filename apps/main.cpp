// arcade: one executable, two games.

#include <variant>

#include "apps/options.h"
#include "apps/run.h"
#include "frontend/frame_overlay.h"
#ifdef ARCADE_COUNT_ALLOCATIONS
#include "engine/diagnostics/allocation_counter.h"
#endif

int main(int argc, char** argv) {
#ifdef ARCADE_COUNT_ALLOCATIONS
  // The window's frame overlay shows the heap allocations of each frame.
  frontend::FrameOverlay::countAllocationsWith(&engine::allocationCount);
#endif
  auto parsed = arcade::parseOptions(argc, argv);
  if (auto* status = std::get_if<int>(&parsed)) return *status;
  return arcade::run(std::get<arcade::Options>(parsed));
}

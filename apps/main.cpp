// arcade: one executable, two games.

#include <variant>

#include "apps/options.h"
#include "apps/run.h"

int main(int argc, char** argv) {
  auto parsed = arcade::parseOptions(argc, argv);
  if (auto* status = std::get_if<int>(&parsed)) return *status;
  return arcade::run(std::get<arcade::Options>(parsed));
}

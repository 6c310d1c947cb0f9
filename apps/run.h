#pragma once
// Runs the application as the command line asks and returns the exit status.

#include "apps/options.h"

namespace arcade {

int run(const Options& options);

}  // namespace arcade

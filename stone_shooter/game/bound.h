#pragma once
// Bound: a pooled side wall; its solid collider keeps stones and coins inside the view.

#include "framework/pool/poolable_element.h"

namespace Quarrix {

class Bound : public Orlix::Pool::PoolableElement {};

}  // namespace Quarrix

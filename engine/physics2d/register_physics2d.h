#pragma once
// Registers RigidBody2D, BoxCollider2D and CircleCollider2D with their scene-file fields.

namespace engine {

class Registry;

void registerPhysics2D(Registry& registry);

}  // namespace engine

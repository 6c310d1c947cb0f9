#pragma once
// Describes the 3D physics components to the component registry for scene files.

namespace engine {

class Registry;

// Registers "RigidBody3D", "BoxCollider3D" and "SphereCollider3D" with their editor fields.
void registerPhysics3D(Registry& registry);

}  // namespace engine

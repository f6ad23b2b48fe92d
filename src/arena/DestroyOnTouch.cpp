/*
 * Destroys the touching collider component, not the object that carries it, so the object stays in
 * the scene. The detector is exempted by its object's exact name, so renaming it would cost it its
 * collider.
 */
#include "arena/DestroyOnTouch.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Field.h"

namespace game {

void DestroyOnTouch::Bind() { engine::RegisterType<DestroyOnTouch, engine::Component>("DestroyOnTouch"); }

void DestroyOnTouch::OnTriggerEnter(engine::Collider* other) {
  if (!other || other->gameObject()->name == "EnemyDetector") return;
  engine::Destroy(other);
}

}  // namespace game

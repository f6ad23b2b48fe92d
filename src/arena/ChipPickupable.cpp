/*
 * Gives the player whatever a chip holds on the first touch, then destroys the chip. The inventory
 * comes from the loadout screen's hook if that answers, otherwise from the asset set on the
 * component. Without either, the chip is still destroyed and the loss is logged.
 */
#include "arena/ChipPickupable.h"

#include "arena/TrapChecks.h"
#include "core/AbilityData.h"
#include "core/PhysicsBridge.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/reflect/Field.h"

namespace game {

void ChipPickupable::Bind() {
  engine::RegisterType<ChipPickupable, engine::Component>("ChipPickupable")
      .Field("_ability", &ChipPickupable::_ability)
      .Field("_augment", &ChipPickupable::_augment)
      .Field("_passive", &ChipPickupable::_passive)
      .Field("playerAbilitiesInventory", &ChipPickupable::playerAbilitiesInventory);
}

void ChipPickupable::Start() {
  if (!_ability && !_augment && !_passive)
    engine::Log("ChipPickupable '" + ObjectPath(*gameObject()) +
                "' holds no ability, augment or passive; touching it gives nothing");
}

void ChipPickupable::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* go = physics::ContactObject(other);
  // Destruction is requested, not immediate, so a second contact before the chip is gone would
  // otherwise add its contents twice.
  if (!go || !go->CompareTag("Player") || gameObject()->isDestroyRequested()) return;
  EntityAbilityList* inventory = findPlayerInventory ? findPlayerInventory() : nullptr;
  if (!inventory) inventory = playerAbilitiesInventory;
  if (inventory) {
    // The three slots are independent: a chip with an ability and a passive adds to both lists.
    if (_ability) inventory->AbilityList.push_back(_ability);
    if (_augment) inventory->augmentList.push_back(_augment);
    if (_passive) inventory->passiveList.push_back(_passive);
  } else if (_ability || _augment || _passive) {
    engine::Log("ChipPickupable '" + ObjectPath(*gameObject()) + "' found no player inventory; its chip is lost");
  }
  engine::Destroy(gameObject());
}

}  // namespace game

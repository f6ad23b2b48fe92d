/*
 * Names objects for log lines and reports traps whose template lacks a part. The check only
 * informs: its result does not stop a trap from running.
 */
#include "arena/TrapChecks.h"

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

std::string ObjectPath(const engine::GameObject& go) {
  const engine::Transform* t = go.transform();
  const engine::Transform* root = t->root();
  return t == root ? go.name : root->gameObject()->name + "/" + t->PathFrom(root);
}

bool CheckTrapParts(const engine::GameObject& trap, const char* kind, bool hasDamageVolume, bool hasAbility) {
  if (hasDamageVolume && hasAbility) return true;
  // The case of both parts missing is tested first, so such a trap gets a single line naming the
  // two.
  const char* missing = !hasDamageVolume && !hasAbility ? "no damage volume (dmgCol) and no ability (trapAbility)"
                        : !hasDamageVolume              ? "no damage volume (dmgCol)"
                                                        : "no ability (trapAbility)";
  engine::Log(fmt::format("{} '{}' has {}; it cycles but hurts no one", kind, ObjectPath(trap), missing));
  return false;
}

}  // namespace game

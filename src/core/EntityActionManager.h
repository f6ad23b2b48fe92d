// The fighter's list of ability slots and the gate in front of them.
#pragma once

#include <vector>

#include "core/AbilityData.h"
#include "platform/core/Component.h"

namespace game {

class EntityActionHolder;
class EntityStats;

class EntityActionManager : public engine::Component {
 public:
  static void Bind();

  /// In slot order; filled by EntityAttackManager.
  std::vector<engine::Ptr<EntityActionHolder>> actionHolders;
  engine::Ptr<EntityStats> entityStats;
  /// Cleared when the fighter dies.
  bool canAttack = true;

  /// Normal use of slot `id`; refused while the fighter cannot act.
  void ChooseAction(int id);
  /// Normal use of every slot holding exactly `action`.
  void ChooseActionWithAction(ActionSO* action);
  /// The release of a hold-and-release control on slot `id`: uses the slot once more, except
  /// that a block is only ever lowered by it, and always, whatever the slot or the fighter is doing.
  void ReleaseAction(int id);

 private:
  bool MayAct();
};

}  // namespace game

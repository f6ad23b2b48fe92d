// The effects a fighter's animation clips call by name: slash trails, foot
// splashes, cast effects, the immunity bubble, the parry and long-cast visuals.
#pragma once

#include <vector>

#include "core/FighterHooks.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "services/ObjectPooler.h"

namespace game {

// The forward declaration is enough while this header only holds and passes pointers; code that
// reads the asset's members needs its full definition.
class GameObjectSO;

// Code that knows only the FighterCastVisuals interface can still reach the three overrides
// DoGroundCastFX, CloseParryVisual and HideLongCastVisual, so their signatures must stay in step
// with that base.
class AnimatorVisualHelper : public engine::Component, public FighterCastVisuals {
 public:
  static void Bind();

  engine::Ptr<engine::GameObject> immunityVisual;
  std::vector<engine::Ptr<engine::GameObject>> swordSlashFx;
  std::vector<engine::Ptr<engine::GameObject>> swordSlash1HFx;
  std::vector<engine::Ptr<engine::GameObject>> spearFX;
  engine::Ptr<engine::Transform> groundEffPos;
  // The effect assets are raw pointers that start out null, while scene objects and transforms are
  // held through engine::Ptr.
  GameObjectSO* groundCastID = nullptr;
  engine::Ptr<engine::Transform> lineCastPos;
  GameObjectSO* lineCastID = nullptr;
  GameObjectSO* coneCastID = nullptr;
  GameObjectSO* groundSlamID = nullptr;
  GameObjectSO* jumpGroundSlamID = nullptr;
  /// Shown during a long cast.
  engine::Ptr<engine::GameObject> longCastVisual;
  GameObjectSO* shieldEndVisualID = nullptr;
  engine::Ptr<engine::GameObject> parryVisual;
  GameObjectSO* footSplashVisualID = nullptr;
  engine::Ptr<engine::Transform> leftFootTrans;
  engine::Ptr<engine::Transform> rightFootTrans;
  engine::Ptr<ObjectPooler> op;
  bool isPlayer = false;

  void Start() override;

  void LeftFootSplash();
  void RightFootSplash();
  void ShowImmunityVisual();
  void HideImmunityVisual();
  void DoShowHide(float duration);
  // The duration is taken by value: a coroutine keeps its own copy across suspensions, where a
  // reference could outlive its source.
  engine::Routine ShowHideImmunityVisual(float duration);
  // The index is signed, so a clip event can pass a negative number as well as one past the end of
  // the list.
  void OpenSlashFxWithIndex(int index);
  void CloseSlashFxWithIndex(int index);
  void OpenSlash1HFxWithIndex(int index);
  void CloseSlash1HFxWithIndex(int index);
  void OpenSpearxWithIndex(int index);
  void CloseSpearxWithIndex(int index);
  void DoGroundCastFX() override;
  void DoLineCastFX();
  void DoConeCastFX();
  void DoGroundSlamFX();
  void DoJumpGroundSlamFX();
  void DoShieldExplosion(engine::Vector3 pos);
  void DoParryVisual();
  void CloseParryVisual() override;
  // HideLongCastVisual passes 0, which makes 0 the value for hiding.
  void DoLongCastVisual(int yesno);
  void HideLongCastVisual() override { DoLongCastVisual(0); }
  void FillSlashFx();
  void FillFeet();

 private:
  void Spawn(GameObjectSO* effect, const engine::Vector3& at, const engine::Quaternion& rotation, float seconds);
  engine::Quaternion Facing() const;
  engine::Vector3 LineCastAt();
  void Open(std::vector<engine::Ptr<engine::GameObject>>& trails, int index);
  // Being static, it works only on the list and index it is given and cannot reach the component's
  // other fields, unlike Open.
  static void Close(std::vector<engine::Ptr<engine::GameObject>>& trails, int index);
};

}  // namespace game

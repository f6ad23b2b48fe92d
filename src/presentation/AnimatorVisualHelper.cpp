// Sections: registration | set-up | pooled effects | shown and hidden visuals
#include "presentation/AnimatorVisualHelper.h"

#include "assembly/EntityController.h"
#include "core/VariableAssets.h"
#include "platform/reflect/Field.h"
#include "presentation/DetachableHandler.h"
#include "services/ObjectPooler.h"

namespace game {

namespace {
// The rotation for effects that take no account of where the fighter looks; the others use
// Facing().
const engine::Quaternion kUpright(1, 0, 0, 0);
}

// --- registration --------------------------------------------------------------

void AnimatorVisualHelper::Bind() {
  using AVH = AnimatorVisualHelper;
  // Fields and methods are reached from outside under these strings, so changing one cuts off
  // whatever uses the old name.
  engine::RegisterType<AVH, engine::Component>("AnimatorVisualHelper")
      .Field("immunityVisual", &AVH::immunityVisual)
      .Field("swordSlashFx", &AVH::swordSlashFx)
      .Field("swordSlash1HFx", &AVH::swordSlash1HFx)
      .Field("spearFX", &AVH::spearFX)
      .Field("groundEffPos", &AVH::groundEffPos)
      .Field("groundCastID", &AVH::groundCastID)
      .Field("lineCastPos", &AVH::lineCastPos)
      .Field("lineCastID", &AVH::lineCastID)
      .Field("coneCastID", &AVH::coneCastID)
      .Field("groundSlamID", &AVH::groundSlamID)
      .Field("jumpGroundSlamID", &AVH::jumpGroundSlamID)
      .Field("longCastVisual", &AVH::longCastVisual)
      .Field("shieldEndVisualID", &AVH::shieldEndVisualID)
      .Field("parryVisual", &AVH::parryVisual)
      .Field("footSplashVisualID", &AVH::footSplashVisualID)
      .Field("leftFootTrans", &AVH::leftFootTrans)
      .Field("rightFootTrans", &AVH::rightFootTrans)
      .Field("op", &AVH::op)
      .Field("isPlayer", &AVH::isPlayer)
      .Method("LeftFootSplash", &AVH::LeftFootSplash)
      .Method("RightFootSplash", &AVH::RightFootSplash)
      .Method("ShowImmunityVisual", &AVH::ShowImmunityVisual)
      .Method("HideImmunityVisual", &AVH::HideImmunityVisual)
      .Method("DoShowHide", &AVH::DoShowHide)
      .Method("OpenSlashFxWithIndex", &AVH::OpenSlashFxWithIndex)
      .Method("CloseSlashFxWithIndex", &AVH::CloseSlashFxWithIndex)
      .Method("OpenSlash1HFxWithIndex", &AVH::OpenSlash1HFxWithIndex)
      .Method("CloseSlash1HFxWithIndex", &AVH::CloseSlash1HFxWithIndex)
      .Method("OpenSpearxWithIndex", &AVH::OpenSpearxWithIndex)
      .Method("CloseSpearxWithIndex", &AVH::CloseSpearxWithIndex)
      .Method("DoGroundCastFX", &AVH::DoGroundCastFX)
      .Method("DoLineCastFX", &AVH::DoLineCastFX)
      .Method("DoConeCastFX", &AVH::DoConeCastFX)
      .Method("DoGroundSlamFX", &AVH::DoGroundSlamFX)
      .Method("DoJumpGroundSlamFX", &AVH::DoJumpGroundSlamFX)
      .Method("DoShieldExplosion", &AVH::DoShieldExplosion)
      .Method("DoParryVisual", &AVH::DoParryVisual)
      .Method("CloseParryVisual", &AVH::CloseParryVisual)
      .Method("DoLongCastVisual", &AVH::DoLongCastVisual)
      .Method("FillSlashFx", &AVH::FillSlashFx)
      .Method("FillFeet", &AVH::FillFeet);
}

// --- set-up ----------------------------------------------------------------------

void AnimatorVisualHelper::Start() {
  // A controller on this object or above it decides isPlayer; without one the present value stays.
  // Open reads the flag, so it has to be right before the first swing.
  if (auto* ec = GetComponentInParent<EntityController>()) isPlayer = ec->isPlayer;
  FillFeet();
}

// Fills only what is still unset, so it can run before each splash without replacing authored
// values. The feet are found by the exact names Ball_R and Ball_L; while one is not found, it is
// searched for again on each call.
void AnimatorVisualHelper::FillFeet() {
  if (!op) op = ObjectPooler::Instance.get();
  if (!rightFootTrans) rightFootTrans = DetachableHandler::RecursiveFindChild(transform(), "Ball_R");
  if (!leftFootTrans) leftFootTrans = DetachableHandler::RecursiveFindChild(transform(), "Ball_L");
}

void AnimatorVisualHelper::FillSlashFx() {
  static const char* const kNames[6] = {"Melee1", "Melee2", "Melee3", "Melee4", "Melee5", "UppercutSlash"};
  // Starts from the parent, so trails that sit beside this object are found as well as those
  // beneath it.
  engine::Transform* root = transform()->parent() ? transform()->parent() : transform();
  // Clears all six places first, whatever was authored. A name that is not found leaves its place
  // null instead of moving the others up: without Melee3, UppercutSlash is still index 5.
  swordSlashFx.assign(6, nullptr);
  for (int i = 0; i < 6; ++i)
    if (engine::Transform* t = DetachableHandler::RecursiveFindChild(root, kNames[i]))
      swordSlashFx[size_t(i)] = t->gameObject();
}

// --- pooled effects --------------------------------------------------------------

void AnimatorVisualHelper::Spawn(GameObjectSO* effect, const engine::Vector3& at, const engine::Quaternion& rotation,
                                 float seconds) {
  // Tried again at each spawn, because the pooler may not have existed when Start ran.
  if (!op) op = ObjectPooler::Instance.get();
  // An effect that is not set up is skipped without a message, so a fighter can leave out those it
  // does not need.
  if (!op || !effect || !effect->Prefab) return;
  // The return is arranged together with the spawn, so callers need not keep the object. The time
  // given must cover the whole effect, or it is cut short.
  if (engine::GameObject* go = op->SpawnFromPool(effect->Prefab, at, rotation))
    op->ReturnToPoolWithTime(go, effect->Prefab, seconds);
}

// Built from the forward axis alone, so a tilt about that axis is not carried over.
engine::Quaternion AnimatorVisualHelper::Facing() const { return engine::math::LookRotation(transform()->forward()); }

engine::Vector3 AnimatorVisualHelper::LineCastAt() {
  // Searched on first use and then kept; the line and cone casts share the result. Without a
  // Hand_L the effect starts at this object's own position.
  if (!lineCastPos) lineCastPos = DetachableHandler::RecursiveFindChild(transform(), "Hand_L");
  return lineCastPos ? lineCastPos->position() : transform()->position();
}

void AnimatorVisualHelper::LeftFootSplash() {
  // Covers a splash that is called before Start has run, or before the model has its feet.
  FillFeet();
  Spawn(footSplashVisualID, leftFootTrans ? leftFootTrans->position() : transform()->position(), kUpright, 2.f);
}

void AnimatorVisualHelper::RightFootSplash() {
  FillFeet();
  Spawn(footSplashVisualID, rightFootTrans ? rightFootTrans->position() : transform()->position(), kUpright, 2.f);
}

void AnimatorVisualHelper::DoGroundCastFX() {
  // groundEffPos is not searched for as the feet are: unset, the effect starts at this object's
  // own position.
  Spawn(groundCastID, groundEffPos ? groundEffPos->position() : transform()->position(), kUpright, 4.f);
}

void AnimatorVisualHelper::DoLineCastFX() { Spawn(lineCastID, LineCastAt(), Facing(), 1.f); }

void AnimatorVisualHelper::DoConeCastFX() { Spawn(coneCastID, LineCastAt(), Facing(), 1.f); }

void AnimatorVisualHelper::DoGroundSlamFX() {
  // Unlike the ground cast, the slam is turned the way the fighter faces.
  Spawn(groundSlamID, groundEffPos ? groundEffPos->position() : transform()->position(), Facing(), 4.f);
}

void AnimatorVisualHelper::DoJumpGroundSlamFX() {
  Spawn(jumpGroundSlamID, groundEffPos ? groundEffPos->position() : transform()->position(), Facing(), 6.f);
}

// Takes its place from the caller, since the explosion belongs where the shield was and not where
// the fighter's own origin is.
void AnimatorVisualHelper::DoShieldExplosion(engine::Vector3 pos) { Spawn(shieldEndVisualID, pos, Facing(), 6.f); }

// --- shown and hidden visuals ----------------------------------------------------

void AnimatorVisualHelper::ShowImmunityVisual() {
  if (immunityVisual) immunityVisual->SetActive(true);
}

void AnimatorVisualHelper::HideImmunityVisual() {
  // Without a visual there is no explosion either. With one, the explosion is asked for on each
  // call, even if the visual was already hidden.
  if (!immunityVisual) return;
  immunityVisual->SetActive(false);
  DoShieldExplosion(immunityVisual->transform()->position());
}

// Returns at once; the hiding, and the explosion that goes with it, come `duration` seconds later.
void AnimatorVisualHelper::DoShowHide(float duration) { StartCoroutine(ShowHideImmunityVisual(duration)); }

engine::Routine AnimatorVisualHelper::ShowHideImmunityVisual(float duration) {
  ShowImmunityVisual();
  co_await engine::WaitForSeconds(duration);
  HideImmunityVisual();
}

void AnimatorVisualHelper::Open(std::vector<engine::Ptr<engine::GameObject>>& trails, int index) {
  // Trails open for the player alone. The test for a negative index must come before the cast,
  // which would turn -1 into a huge number; in a list of six, index 6 is refused too.
  if (!isPlayer || index < 0 || size_t(index) >= trails.size() || !trails[size_t(index)]) return;
  // Off and then on again: a trail still active from the last swing starts afresh, where switching
  // on alone would change nothing.
  trails[size_t(index)]->SetActive(false);
  trails[size_t(index)]->SetActive(true);
}

void AnimatorVisualHelper::Close(std::vector<engine::Ptr<engine::GameObject>>& trails, int index) {
  // isPlayer is not tested here, so a trail that is already showing can be closed whatever the
  // flag says.
  if (index < 0 || size_t(index) >= trails.size() || !trails[size_t(index)]) return;
  trails[size_t(index)]->SetActive(false);
}

// After FillSlashFx, index 0 is Melee1 and index 5 is UppercutSlash. The 1H and spear lists are
// not filled in this class's code, so their valid indices depend on what was authored.
void AnimatorVisualHelper::OpenSlashFxWithIndex(int index) { Open(swordSlashFx, index); }
void AnimatorVisualHelper::CloseSlashFxWithIndex(int index) { Close(swordSlashFx, index); }
void AnimatorVisualHelper::OpenSlash1HFxWithIndex(int index) { Open(swordSlash1HFx, index); }
void AnimatorVisualHelper::CloseSlash1HFxWithIndex(int index) { Close(swordSlash1HFx, index); }
void AnimatorVisualHelper::OpenSpearxWithIndex(int index) { Open(spearFX, index); }
void AnimatorVisualHelper::CloseSpearxWithIndex(int index) { Close(spearFX, index); }

// No timer runs here: the visual stays until CloseParryVisual is called.
void AnimatorVisualHelper::DoParryVisual() {
  if (parryVisual) parryVisual->SetActive(true);
}

void AnimatorVisualHelper::CloseParryVisual() {
  if (parryVisual) parryVisual->SetActive(false);
}

// The number serves as a yes or no: 0 hides the visual, and any other value, such as 1 or -1,
// shows it.
void AnimatorVisualHelper::DoLongCastVisual(int yesno) {
  if (longCastVisual) longCastVisual->SetActive(yesno != 0);
}

}  // namespace game

// Sections: registration | lifecycle | cutting | look-up | authoring
#include "presentation/DetachableHandler.h"

#include "core/VariableAssets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Field.h"
#include "presentation/RagdollHandling.h"
#include "services/ObjectPooler.h"

namespace game {

// The three tables are parallel: index 2, for example, is the skinned HandCut_R, its loose piece
// SHandCut_R and the bone Elbow_R where it is cut. Reorder one and the others must follow, along
// with FixUpCutParts, which picks out the hands by index.
const char* const DetachableHandler::kMeshNames[kParts] = {"Headus",    "BottomHalfus", "HandCut_R",
                                                           "HandCut_L", "LegCut_R",     "LegCut_L"};
const char* const DetachableHandler::kPieceNames[kParts] = {"SHeadus",    "SBottomHalfus", "SHandCut_R",
                                                            "SHandCut_L", "SLegCut_R",     "SLegCut_L"};
const char* const DetachableHandler::kCutBoneNames[kParts] = {"Head",    "Hips",       "Elbow_R",
                                                              "Elbow_L", "LowerLeg_R", "LowerLeg_L"};

namespace {
// Gore bursts are short; the pool gets them back once they have faded.
constexpr float kGoreLifetime = 3.f;
}  // namespace

// --- registration --------------------------------------------------------------

void DetachableHandler::Bind() {
  using DH = DetachableHandler;
  // Start looks up ragdollHandling and objectPooler and rebuilds rigidPartCopies, so values set
  // for these three beforehand do not last.
  engine::RegisterType<DH, engine::Component>("DetachableHandler")
      .Field("meshRenderers", &DH::meshRenderers)
      .Field("bodyPartCopies", &DH::bodyPartCopies)
      .Field("rigidPartCopies", &DH::rigidPartCopies)
      .Field("ragdollHandling", &DH::ragdollHandling)
      .Field("cutOffPositions", &DH::cutOffPositions)
      .Field("gorePrefabID", &DH::gorePrefabID)
      .Field("objectPooler", &DH::objectPooler)
      .Field("isBloody", &DH::isBloody)
      .Method("disableBody", &DH::disableBody)
      .Method("AutoFillLists", &DH::AutoFillLists)
      .Method("FixUpMeshParts", &DH::FixUpMeshParts)
      .Method("FixUpCutParts", &DH::FixUpCutParts);
}

// --- lifecycle -------------------------------------------------------------------

void DetachableHandler::Start() {
  ragdollHandling = GetComponentInChildren<RagdollHandling>(true);
  objectPooler = ObjectPooler::Instance.get();
  // Both lists are rebuilt to the length of bodyPartCopies, because the other methods use one
  // index for the piece, its body and its pose.
  rigidPartCopies.clear();
  piecePoses_.clear();
  for (size_t i = 0; i < bodyPartCopies.size(); ++i) {
    engine::GameObject* piece = bodyPartCopies[i].get();
    if (!piece) {
      engine::Log("DetachableHandler on '" + name() + "': body piece " + std::to_string(i) +
                  " is missing; that part stays on the body");
      // Empty entries hold the place of the missing piece; without them every later body and pose
      // would slip down one index.
      rigidPartCopies.emplace_back();
      piecePoses_.push_back({});
      continue;
    }
    rigidPartCopies.emplace_back(piece->GetComponent<engine::Rigidbody>());
    // The pose is recorded before any cut and in local space, so ReattachAll can put the piece
    // back wherever the fighter stands by then.
    piecePoses_.push_back({piece->transform()->localPosition(), piece->transform()->localRotation()});
    // The pieces join the physics world all at once when the fighter dies: their
    // records wait for them meanwhile.
    engine::Physics::KeepRecords(piece);
    piece->SetActive(false);
  }
  // Until this is set OnEnable does nothing, since the poses and bodies it would restore are not
  // recorded yet.
  started_ = true;
}

void DetachableHandler::OnEnable() {
  // A fighter that is switched on again after losing parts is made whole here; one that lost none
  // skips the work.
  if (started_ && detached_) ReattachAll();
}

void DetachableHandler::ReattachAll() {
  for (auto& r : meshRenderers)
    if (r) r->SetEnabled(true);
  for (size_t i = 0; i < bodyPartCopies.size(); ++i) {
    engine::GameObject* piece = bodyPartCopies[i].get();
    if (!piece) continue;
    piece->SetActive(false);
    // Poses and bodies are recorded in Start, while AutoFillLists can refill bodyPartCopies at
    // another time, so the lengths are checked rather than assumed equal.
    if (i < piecePoses_.size()) {
      piece->transform()->SetLocalPosition(piecePoses_[i].position);
      piece->transform()->SetLocalRotation(piecePoses_[i].rotation);
    }
    // A frozen piece had its body and collider switched off.
    for (auto* c : piece->GetComponents<engine::Collider>()) c->SetEnabled(true);
    if (i < rigidPartCopies.size() && rigidPartCopies[i]) {
      rigidPartCopies[i]->SetEnabled(true);
      // The stored velocities are cleared so that the next cut does not start with motion left
      // from the last one.
      rigidPartCopies[i]->storedVelocity = engine::Vector3(0.f);
      rigidPartCopies[i]->storedAngularVelocity = engine::Vector3(0.f);
    }
  }
  detached_ = false;
}

// --- cutting ---------------------------------------------------------------------

void DetachableHandler::DetachPart(int i, float force, const engine::Vector3& direction, bool spawnGore) {
  // An index outside the list is ignored, so a caller may pass a part this model does not have.
  if (i < 0 || size_t(i) >= bodyPartCopies.size()) return;
  const size_t k = size_t(i);
  if (k < meshRenderers.size() && meshRenderers[k]) meshRenderers[k]->SetEnabled(false);
  engine::GameObject* piece = bodyPartCopies[k].get();
  if (!piece) return;
  // The piece is activated before the torque and force below, as its body has to be in the physics
  // world to take them.
  piece->SetActive(true);
  // Tells the next OnEnable that there is something to put back.
  detached_ = true;
  if (k < rigidPartCopies.size() && rigidPartCopies[k]) {
    engine::Rigidbody* rb = rigidPartCopies[k].get();
    const float a = float(engine::Random::Range(-10, 10));
    rb->AddTorque(engine::Vector3(a, a, a), engine::ForceMode::Impulse);
    // The direction is not normalised here, so its length scales the push: force 5 along (0, 0, 2)
    // gives an impulse of 10.
    rb->AddForce(direction * force, engine::ForceMode::Impulse);
  }
  if (!spawnGore) return;
  engine::Transform* cut = k < cutOffPositions.size() ? cutOffPositions[k].get() : nullptr;
  if (!cut) return;
  // Start may have run before a pooler existed, so the lookup is tried again at the first cut that
  // needs it.
  if (!objectPooler) objectPooler = ObjectPooler::Instance.get();
  if (!objectPooler || !gorePrefabID || !gorePrefabID->Prefab) return;
  engine::GameObject* gore = objectPooler->SpawnFromPool(gorePrefabID->Prefab, cut->position(), cut->rotation());
  if (!gore) return;
  gore->transform()->SetPositionAndRotation(cut->position(), cut->rotation());
  // The prefab passed back is the one the burst was spawned from, which tells the pool what the
  // object is a copy of.
  objectPooler->ReturnToPoolWithTime(gore, gorePrefabID->Prefab, kGoreLifetime);
}

void DetachableHandler::Detach(int i, float force, engine::Vector3 direction) { DetachPart(i, force, direction, true); }

// RagdollHandling calls this when a fighter goes limp from a blow. All pieces share the same push,
// but each draws its own spin in DetachPart.
void DetachableHandler::DetachAll(float force, engine::Vector3 direction) {
  const bool gore = gorePrefabID != nullptr;
  for (int i = 0; i < int(bodyPartCopies.size()); ++i) DetachPart(i, force, direction, gore);
}

// Hides only the loose pieces. The skinned parts and the detached_ flag stay as they are, so a
// later OnEnable still reattaches everything.
void DetachableHandler::disableBody() {
  for (auto& piece : bodyPartCopies)
    if (piece) piece->SetActive(false);
}

// --- look-up ---------------------------------------------------------------------

engine::Transform* DetachableHandler::RecursiveFindChild(engine::Transform* parent, const std::string& childName) {
  if (!parent) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::Transform* child = parent->GetChild(i);
    if (child->gameObject()->name == childName) return child;
    // A child's whole subtree is searched before its next sibling, so a deep match under the first
    // child wins over a direct child further along.
    if (engine::Transform* found = RecursiveFindChild(child, childName)) return found;
  }
  return nullptr;
}

// --- authoring -------------------------------------------------------------------

namespace {
// Looks one level down only, unlike RecursiveFindChild, so a skinned mesh must sit directly under
// the model root to be found.
engine::Transform* DirectChild(engine::Transform* parent, const std::string& name) {
  for (int i = 0; i < parent->childCount(); ++i)
    if (parent->GetChild(i)->gameObject()->name == name) return parent->GetChild(i);
  return nullptr;
}
}  // namespace

// Each pass adds exactly one entry to each of the three lists, null where the model lacks the
// object, so list indices keep matching the name tables. Missing names are gathered into one log
// line, such as "Headus, Elbow_R".
void DetachableHandler::AutoFillLists() {
  meshRenderers.clear();
  bodyPartCopies.clear();
  cutOffPositions.clear();
  std::string missing;
  for (int i = 0; i < kParts; ++i) {
    engine::Transform* part = DirectChild(transform(), kMeshNames[i]);
    engine::SkinnedMeshRenderer* smr = part ? part->gameObject()->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
    if (!smr) missing += std::string(missing.empty() ? "" : ", ") + kMeshNames[i];
    meshRenderers.emplace_back(smr);
    engine::Transform* piece = RecursiveFindChild(transform(), kPieceNames[i]);
    if (!piece) missing += std::string(missing.empty() ? "" : ", ") + kPieceNames[i];
    bodyPartCopies.emplace_back(piece ? piece->gameObject() : nullptr);
    engine::Transform* bone = RecursiveFindChild(transform(), kCutBoneNames[i]);
    if (!bone) missing += std::string(missing.empty() ? "" : ", ") + kCutBoneNames[i];
    cutOffPositions.emplace_back(bone);
  }
  if (!missing.empty()) engine::Log("DetachableHandler on '" + name() + "': the model has no " + missing);
  engine::Log("AutoFill Complete");
}

void DetachableHandler::FixUpMeshParts() {
  // These tables have seven entries rather than kParts because Base, the mesh with no loose piece,
  // needs the same treatment; it shares the Hips bone with BottomHalfus.
  static const char* const kMeshes[7] = {"Headus",   "BottomHalfus", "HandCut_R", "HandCut_L",
                                         "LegCut_R", "LegCut_L",     "Base"};
  static const char* const kBones[7] = {"Head", "Hips", "Elbow_R", "Elbow_L", "LowerLeg_R", "LowerLeg_L", "Hips"};
  for (int i = 0; i < 7; ++i) {
    engine::Transform* part = DirectChild(transform(), kMeshes[i]);
    auto* smr = part ? part->gameObject()->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
    engine::Transform* bone = RecursiveFindChild(transform(), kBones[i]);
    if (!smr || !bone) {
      engine::Log("DetachableHandler on '" + name() + "': cannot fix up '" + kMeshes[i] + "' (mesh or bone '" +
                  kBones[i] + "' missing)");
      continue;
    }
    smr->rootBone = bone;
    engine::Bounds world = smr->bounds();
    // Local bounds move with the root bone, and a box centred there with a generous size keeps the
    // mesh from being culled while its limbs swing. A world extent of 0.5 is passed on as 2.
    smr->SetLocalBounds(engine::Bounds(engine::Vector3(0.f), world.extents * 4.f));
  }
  engine::Log("Mesh fixing done!");
}

void DetachableHandler::FixUpCutParts() {
  for (int i = 0; i < kParts; ++i) {
    engine::Transform* piece = RecursiveFindChild(transform(), kPieceNames[i]);
    if (!piece) {
      engine::Log("DetachableHandler on '" + name() + "': the model has no " + kPieceNames[i]);
      continue;
    }
    engine::GameObject* go = piece->gameObject();
    auto* capsule = go->GetComponent<engine::CapsuleCollider>();
    // The collider, and the rigidbody below, are added only when absent, so running this again on
    // the same model does not stack components.
    if (!capsule) capsule = go->AddComponent<engine::CapsuleCollider>();
    // Indices 2 and 3 are SHandCut_R and SHandCut_L in kPieceNames; direction 0 is the capsule's x
    // axis. Other pieces keep the capsule size they have.
    if (i == 2 || i == 3) {  // the forearms lie along the arm, sideways
      capsule->radius = 0.05f;
      capsule->height = 0.5f;
      capsule->direction = 0;
    }
    if (!go->GetComponent<engine::Rigidbody>()) go->AddComponent<engine::Rigidbody>();
    // RagdollHandling::Start skips colliders with this tag. Without it an active piece under the
    // ragdoll would be listed among the bones, made kinematic and have its collider switched off.
    go->tag = "NoTouch";
  }
  engine::Log("Cut Part fixing done!");
}

}  // namespace game

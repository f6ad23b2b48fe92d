// Hit-stop and camera shake on the player: a landed hit freezes the game for an
// instant, runs a moment of slow motion while the camera shakes, then resumes.
// A kill freezes three times as long and shakes twice as many steps.
#pragma once

#include "combat/ShieldCastCollider.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "core/FighterHooks.h"

namespace game {

class CanvasHelper;

class HitEffect : public engine::Component {
 public:
  static void Bind();

  bool stopping = false;
  /// Freeze length, real-time seconds.
  float stopTime = 0.05f;
  /// Slow-motion length, real-time seconds.
  float sloTime = 0.1f;
  /// The transform that shakes: a child of the camera rig, so the rig's follow is untouched.
  engine::Ptr<engine::Transform> cam;
  engine::Vector3 camPos_initial{0.f};
  /// Shake radius, metres.
  float power = 0.7f;
  /// Shake steps of 0.02 s each.
  int duration = 10;
  float slowDownAMount = 1.f;
  float initialstoptime = 0.f;
  int initialduration = 0;
  int shakePoints = 0;
  float shakeTimer = 0.f;
  engine::Ptr<CanvasHelper> ch;
  engine::Ptr<ShieldCastCollider> scc;

  void Start() override;
  void Update() override;
  /// Requests a hit-stop for a hit on `go` (wired to the player's OnHit channel).
  void TimeEffect(engine::GameObject* go);
  engine::Routine Stop();
};

}  // namespace game

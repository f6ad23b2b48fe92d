/*
 * Turns a landed hit into a freeze, a slow-motion stretch and a camera shake. TimeEffect filters
 * the request and stops time, then the Stop coroutine plays the rest and puts everything back.
 * Start must run first, because Stop restores the camera and timings from the values saved there.
 * Two guards keep requests from overlapping: stopping, held until Stop ends, and shakePoints, held
 * until Update has counted its timeout.
 */
#include "combat/HitEffect.h"

#include "combat/ShieldCastCollider.h"
#include "core/EntityStats.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/reflect/Field.h"

namespace game {

void HitEffect::Bind() {
  engine::RegisterType<HitEffect, engine::Component>("HitEffect")
      .Field("stopping", &HitEffect::stopping)
      .Field("stopTime", &HitEffect::stopTime)  // real-time seconds of freeze
      .Field("sloTime", &HitEffect::sloTime)    // real-time seconds of slow motion
      .Field("cam", &HitEffect::cam)
      .Field("camPos_initial", &HitEffect::camPos_initial)
      .Field("power", &HitEffect::power)        // shake radius, metres
      .Field("duration", &HitEffect::duration)  // shake steps of 0.02 s
      .Field("slowDownAMount", &HitEffect::slowDownAMount)
      .Field("initialstoptime", &HitEffect::initialstoptime)
      .Field("initialduration", &HitEffect::initialduration)
      .Field("shakePoints", &HitEffect::shakePoints)
      .Field("shakeTimer", &HitEffect::shakeTimer)
      .Field("ch", &HitEffect::ch)
      .Field("scc", &HitEffect::scc)
      .Method("TimeEffect", &HitEffect::TimeEffect);
}

void HitEffect::Start() {
  // The fighter template cannot name the scene's camera; a scene that does not set it
  // gets the rig's shake mount, so the rig's own follow is never disturbed.
  if (!cam)
    if (engine::Scene* scene = engine::Scene::Active())
      if (engine::GameObject* mount = scene->Find("CameraShake")) cam = mount->transform();
  // cam has to be settled by now: this is the resting position that shake steps offset from and
  // return to.
  if (cam) camPos_initial = cam->localPosition();
  initialstoptime = stopTime;
  initialduration = duration;
  // The link is found as a PauseControl and stored through Object; TimeEffect casts it back.
  // Without one in the scene, ch stays null and the pause test lets hits through.
  if (engine::Scene* scene = engine::Scene::Active())
    ch = engine::PtrByType<CanvasHelper>(dynamic_cast<engine::Object*>(scene->FindObjectOfType<PauseControl>()));
}

void HitEffect::Update() {
  if (shakePoints <= 0) return;
  shakeTimer += engine::Time::deltaTime;
  // Further requests are refused until more than 0.2 of deltaTime has been added up, even if Stop
  // has already finished.
  if (shakeTimer > 0.2f) {
    shakePoints = 0;
    shakeTimer = 0.f;
  }
}

void HitEffect::TimeEffect(engine::GameObject* go) {
  if (auto* pause = dynamic_cast<PauseControl*>(ch.object()); pause && pause->IsPaused()) return;
  if (!go || go == gameObject() || stopping || shakePoints > 0) return;
  stopping = true;
  engine::Time::timeScale = 0.f;
  // With the default values a kill turns 0.05 s of freeze into 0.15 s and 10 shake steps into 20,
  // or 0.4 s of shaking. The fields themselves are changed, so Stop has to reset them.
  if (auto* es = go->GetComponent<EntityStats>(); es && es->health <= 0) {
    stopTime *= 3.f;
    duration *= 2;
  }
  StartCoroutine(Stop());
  shakePoints += 1;
}

engine::Routine HitEffect::Stop() {
  // Game time stands still here, so the wait must count real time or it would not end.
  co_await engine::WaitForSecondsRealtime(stopTime);
  engine::Time::timeScale = 0.01f;
  co_await engine::WaitForSecondsRealtime(sloTime);
  // Gives back one block charge, up to three: 2 becomes 3, and 3 stays.
  if (scc && scc->hits <= 2) scc->hits += 1;
  for (int i = 0; i < duration; ++i) {
    // Each offset starts from the resting position, not the current one, so the steps cannot add
    // up to a drift. Time stays at 0.01 during the shake as well.
    if (cam) cam->SetLocalPosition(camPos_initial + engine::Random::insideUnitSphere() * power);
    co_await engine::WaitForSecondsRealtime(0.02f);
  }
  if (cam) cam->SetLocalPosition(camPos_initial);
  engine::Time::timeScale = 1.f;
  stopping = false;
  stopTime = initialstoptime;
  duration = initialduration;
}

}  // namespace game

#include "arena/SlowScaleUp.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace game {

void SlowScaleUp::Bind() {
  engine::RegisterType<SlowScaleUp, engine::Component>("SlowScaleUp")
      .Field("tarScale", &SlowScaleUp::tarScale)
      .Field("timeToScale", &SlowScaleUp::timeToScale)  // s of scaled time, > 0
      .Field("initialScale", &SlowScaleUp::initialScale);
}

// Awake runs before the first OnEnable, so the first growth already starts from nothing.
void SlowScaleUp::Awake() { initialScale = engine::Vector3(0.f); }

void SlowScaleUp::OnEnable() { StartCoroutine(Grow()); }

engine::Routine SlowScaleUp::Grow() {
  transform()->SetLocalScale(initialScale);
  float t = 0.f;
  while (timeToScale > 0.f && t / timeToScale < 1.f) {
    t += engine::Time::deltaTime;
    transform()->SetLocalScale(tarScale * (t / timeToScale));
    co_await engine::NextFrame();
  }
  if (timeToScale <= 0.f) transform()->SetLocalScale(tarScale);
}

}  // namespace game

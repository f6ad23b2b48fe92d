/*
 * Restarts the growth on each enable: OnEnable shrinks the telegraph to zero before Grow scales it
 * up frame by frame.
 */
#include "combat/ScaleTelegraph.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace game {

void ScaleTelegraph::OnEnable() {
  transform()->SetLocalScale(engine::Vector3(0));
  StartCoroutine(Grow());
}

engine::Routine ScaleTelegraph::Grow() {
  float t = 0;
  // At scaleSpeed 2 and 0.3 s frames, t goes 0.6 then 1.2, so the last step overshoots and the
  // final line sets exactly 1. A scaleSpeed of zero would never finish.
  while (t < 1.f) {
    t += engine::Time::deltaTime * scaleSpeed;
    transform()->SetLocalScale(engine::Vector3(t));
    co_await engine::NextFrame();
  }
  transform()->SetLocalScale(engine::Vector3(1));
}

void ScaleTelegraph::Bind() {
  engine::RegisterType<ScaleTelegraph, engine::Component>("ScaleTelegraph")
      .Field("scaleSpeed", &ScaleTelegraph::scaleSpeed);  // scale units per second > 0
}

}  // namespace game

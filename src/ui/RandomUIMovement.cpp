/*
 * Moves two kinds of decorative widget around the position they had at Start. One eases toward a
 * random target and picks a new one when its timer runs out; the other follows a sine of the game
 * time. Both measure from the stored start, so their motion never wanders off.
 */
#include "ui/RandomUIMovement.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace game {

void RandomUIMovement::Bind() {
  engine::RegisterType<RandomUIMovement, engine::Component>("RandomUIMovement")
      .Field("randomPosition", &RandomUIMovement::randomPosition)
      .Field("moveDelay", &RandomUIMovement::moveDelay)  // s between new targets
      .Field("lerpSpeed", &RandomUIMovement::lerpSpeed)
      .Field("radius", &RandomUIMovement::radius)  // screen units
      .Field("initialPos", &RandomUIMovement::initialPos)
      .Field("imer", &RandomUIMovement::imer);
}

void RandomUIMovement::Start() { initialPos = randomPosition = transform()->position(); }

void RandomUIMovement::FixedUpdate() {
  const float dt = engine::Time::deltaTime;
  imer += dt;
  if (imer <= moveDelay) {
    // The step grows as the timer runs: at dt 0.02, lerpSpeed 1 and imer 0.5 it is 0.02 * 0.52,
    // about 1% of the remaining distance.
    const float fraction = std::clamp(dt * lerpSpeed * (imer + 0.02f), 0.f, 1.f);
    engine::Vector3 at = transform()->position();
    transform()->SetPosition(at + (randomPosition - at) * fraction);
    return;
  }
  imer = 0.f;
  engine::Vector2 offset = engine::Random::insideUnitCircle() * radius;
  // The offset is taken from the start, not from the current place, which keeps each target within
  // radius of it.
  randomPosition = initialPos + engine::Vector3(offset.x, offset.y, 0.f);
}

void waveUpDown::Bind() {
  engine::RegisterType<waveUpDown, engine::Component>("waveUpDown")
      .Field("trans", &waveUpDown::trans)
      .Field("floatSpeed", &waveUpDown::floatSpeed)  // radians per s
      .Field("yDist", &waveUpDown::yDist)            // screen units
      .Field("_startPosition", &waveUpDown::_startPosition);
}

void waveUpDown::Start() {
  if (!trans) trans = GetComponent<engine::RectTransform>();
  _startPosition = transform()->position();
}

void waveUpDown::Update() {
  engine::Transform* moved = trans ? trans->transform() : transform();
  // Set afresh from the time rather than added up, so frame length causes no drift.
  moved->SetPosition(_startPosition + engine::Vector3(0.f, std::sin(engine::Time::time * floatSpeed) * yDist, 0.f));
}

}  // namespace game

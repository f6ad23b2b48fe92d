/*
 * Drives the camera rig and the sun from a few plain fields that the inspector, the F2 key and the
 * on-screen panel can change. Update handles the key and brings the panel into line with the
 * fields; LateUpdate then applies the fields to the scene. Widgets write to the fields and never
 * move the camera themselves, so every source of change takes the same path.
 */
#include "arena/DevViewpoints.h"

#include <algorithm>
#include <cmath>

#include "arena/Room.h"
#include "arena/RoomGenerator.h"
#include "arena/RoomHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/reflect/Field.h"
#include "platform/ui/UISystem.h"
#include "player/CamFollow.h"

namespace game {

void DevViewpoints::Start() {
  // Taken before LateUpdate first turns the camera, so this is the authored rotation that
  // following returns to.
  if (cameraTransform) followRotation_ = cameraTransform->localRotation();
  if (startViewpoint >= 0) viewpoint = startViewpoint;
  // The count is at least 2 even without fixed positions, so the clamp range is valid. A start
  // viewpoint of 9 with two fixed positions becomes 3.
  viewpoint = std::clamp(viewpoint, 0, viewpointCount() - 1);
  if (sunToggle) sunToggle->onValueChanged.AddListener([this](bool on) { SetSunEnabled(on); });
  if (lightSlider) lightSlider->onValueChanged.AddListener([this](float v) { SetLightRotation(v); });
  if (viewpointButton) viewpointButton->onClick.AddListener([this] { NextViewpoint(); });
  SyncPanel();
}

// With two fixed positions the steps run 0, 1, 2, 3 and back to 0.
void DevViewpoints::NextViewpoint() { viewpoint = (viewpoint + 1) % std::max(1, viewpointCount()); }

void DevViewpoints::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::F2)) NextViewpoint();
  SyncPanel();
}

void DevViewpoints::SyncPanel() {
  engine::UISystem* ui = engine::UISystem::Get();
  const bool open = ui && ui->inspectorVisible;
  if (devPanel && devPanel->activeSelf() != open) devPanel->SetActive(open);
  if (!open) return;
  // The inspector and F2 change the same fields; the panel follows them.
  if (sunToggle && sunToggle->isOn() != sunEnabled) sunToggle->SetIsOnWithoutNotify(sunEnabled);
  // Setting the value without notifying keeps this sync from calling the listener that writes the
  // field.
  if (lightSlider && lightSlider->value() != lightRotation) lightSlider->SetValueWithoutNotify(lightRotation);
  static const char* const kNames[] = {"FOLLOW", "LAYOUT"};
  // The first fixed position is viewpoint 2 and reads "VIEW: FIXED 1".
  if (viewpointLabel)
    viewpointLabel->SetText(viewpoint < 2 ? std::string("VIEW: ") + kNames[std::max(0, viewpoint)]
                                          : "VIEW: FIXED " + std::to_string(viewpoint - 1));
}

void DevViewpoints::PlaceOverhead() {
  // The bounds start inside out, so the first room replaces both corners.
  engine::Vector3 lo(1e9f), hi(-1e9f);
  bool any = false;
  for (Room* room : engine::Scene::FindObjectsOfType<Room>()) {
    engine::Vector3 p = room->transform()->position();
    lo = glm::min(lo, p - engine::Vector3(14.f));
    hi = glm::max(hi, p + engine::Vector3(14.f));
    any = true;
  }
  // Without rooms the inverted bounds would give a meaningless centre and height, so a 40 by 40
  // area around the origin is used.
  if (!any) lo = engine::Vector3(-20.f), hi = engine::Vector3(20.f);
  engine::Vector3 centre = (lo + hi) * 0.5f;
  // Depth is scaled by 16/9 to compare with width in a wide view. One room at the origin gives
  // max(28, 49.8) / 2 = 24.9, which puts the camera about 43 units up.
  float extent = std::max(hi.x - lo.x, (hi.z - lo.z) * 16.f / 9.f) * 0.5f;
  // Height at which a 50 degree view (vertical) covers the layout, with a margin.
  float height = extent / std::tan(glm::radians(25.f)) * 0.62f + 10.f;
  transform()->SetPosition({centre.x, height, centre.z});
  if (cameraTransform) cameraTransform->SetLocalRotation(engine::math::Euler(90.f, 0.f, 0.f));
}

void DevViewpoints::LateUpdate() {
  if (sun) {
    sun->SetEnabled(sunEnabled);
    sun->transform()->SetRotation(engine::math::Euler(lightPitch, lightRotation, 0.f));
  }
  auto* follow = GetComponent<CamFollow>();
  // Following is on for viewpoint 0 alone; in the others the rig is placed below, and a follower
  // still running would compete for it.
  if (follow) follow->SetEnabled(viewpoint == 0);
  // This also catches a viewpoint set out of range through its field, so the index into
  // fixedPositions below stays valid.
  if (viewpoint <= 0 || viewpoint >= viewpointCount()) {
    if (cameraTransform && !follow) return;
    if (cameraTransform) cameraTransform->SetLocalRotation(followRotation_);
    return;
  }
  if (viewpoint == 1) {
    PlaceOverhead();
    return;
  }
  // The first two viewpoints are built in, so viewpoint 2 is entry 0.
  size_t i = size_t(viewpoint - 2);
  transform()->SetPosition(fixedPositions[i]);
  // Angles may be fewer than positions; a position without one looks down at 60 degrees.
  if (cameraTransform)
    cameraTransform->SetLocalRotation(
        engine::math::Euler(i < fixedAngles.size() ? fixedAngles[i] : engine::Vector3(60, 0, 0)));
}

void DevViewpoints::Bind() {
  engine::RegisterType<DevViewpoints, engine::Component>("DevViewpoints")
      .Field("viewpoint", &DevViewpoints::viewpoint)  // 0 follow, 1 above the layout, 2.. fixed
      .Field("fixedPositions", &DevViewpoints::fixedPositions)
      .Field("fixedAngles", &DevViewpoints::fixedAngles)  // degrees
      .Field("cameraTransform", &DevViewpoints::cameraTransform)
      .Field("sun", &DevViewpoints::sun)
      .Field("sunEnabled", &DevViewpoints::sunEnabled)
      .Field("lightRotation", &DevViewpoints::lightRotation)  // degrees, 0..360
      .Field("lightPitch", &DevViewpoints::lightPitch)        // degrees above the horizon
      .Field("devPanel", &DevViewpoints::devPanel)
      .Field("sunToggle", &DevViewpoints::sunToggle)
      .Field("lightSlider", &DevViewpoints::lightSlider)
      .Field("viewpointButton", &DevViewpoints::viewpointButton)
      .Field("viewpointLabel", &DevViewpoints::viewpointLabel)
      .Method("NextViewpoint", &DevViewpoints::NextViewpoint);
}

}  // namespace game

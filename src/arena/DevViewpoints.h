// Developer aid on the camera rig: F2 steps the camera through fixed
// viewpoints (0 follows the player, 1 looks straight down on the whole layout,
// the rest are authored), and the sun can be switched off and turned. Set from
// the developer inspector (F1), or from the small panel of on-screen controls
// that shows only while the inspector is open; players never see either.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Light.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace game {

class CamFollow;

class DevViewpoints : public engine::Component {
 public:
  /// 0: follow the player; 1: above the whole layout; 2..: `fixedPositions`/`fixedAngles`.
  int viewpoint = 0;
  std::vector<engine::Vector3> fixedPositions;
  std::vector<engine::Vector3> fixedAngles;  // degrees
  engine::Ptr<engine::Transform> cameraTransform;
  engine::Ptr<engine::Light> sun;
  bool sunEnabled = true;
  /// Yaw of the sun around the vertical, degrees (0..360).
  float lightRotation = 35.f;
  /// Pitch of the sun above the horizon, degrees.
  float lightPitch = 50.f;
  /// The developer panel: shown only while the inspector is open.
  engine::Ptr<engine::GameObject> devPanel;
  engine::Ptr<engine::Toggle> sunToggle;
  engine::Ptr<engine::Slider> lightSlider;
  engine::Ptr<engine::Button> viewpointButton;
  /// Names the viewpoint on the panel.
  engine::Ptr<engine::Text> viewpointLabel;

  /// When 0 or more, the viewpoint every DevViewpoints starts on (a screenshot of a
  /// seed's layout sets 1 before the arena loads).
  static inline int startViewpoint = -1;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  /// The next viewpoint (wraps around).
  void NextViewpoint();
  void SetSunEnabled(bool on) { sunEnabled = on; }
  void SetLightRotation(float degrees) { lightRotation = degrees; }
  int viewpointCount() const { return 2 + int(fixedPositions.size()); }

  static void Bind();

 private:
  void PlaceOverhead();
  void SyncPanel();
  engine::Quaternion followRotation_{1, 0, 0, 0};
};

}  // namespace game

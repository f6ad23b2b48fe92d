#include "player/CamFollow.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"
#include "player/PlayerMovement.h"

namespace game {

void CamFollow::LateUpdate() {
  if (!transformToFollow) {
    // The player may arrive after the rig (spawned or pooled), so keep looking.
    if (auto* player = engine::Scene::FindObjectOfType<PlayerMovement>()) transformToFollow = player->transform();
    if (!transformToFollow) return;
  }
  engine::Vector3 target = transformToFollow->position();
  transform()->SetPosition({target.x + followOffset.x, followOffset.y, target.z + followOffset.z});
}

void CamFollow::Bind() {
  engine::RegisterType<CamFollow, engine::Component>("CamFollow")
      .Field("transformToFollow", &CamFollow::transformToFollow)
      .Field("followOffset", &CamFollow::followOffset);  // world units from the player; y is the rig's height
}

}  // namespace game

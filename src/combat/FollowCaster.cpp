/*
 * Registers the follower for reflection; the move itself runs in the header's Update, which leaves
 * the telegraph where it is while transToFollow is null.
 */
#include "combat/FollowCaster.h"

#include "platform/reflect/Field.h"

namespace game {

void FollowCaster::Bind() {
  engine::RegisterType<FollowCaster, engine::Component>("FollowCaster")
      .Field("transToFollow", &FollowCaster::transToFollow)
      .Method<engine::Transform>("SetTrans", &FollowCaster::SetTrans);
}

}  // namespace game

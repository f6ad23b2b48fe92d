/*
 * Latches the first ending reported, won or lost, and logs it; as each handler tests both flags, a
 * death after a win leaves lost clear and writes nothing.
 */
#include "arena/LevelEndLog.h"

#include "platform/core/Log.h"
#include "platform/reflect/Field.h"

namespace game {

void LevelEndLog::OnLevelWon() {
  if (won || lost) return;
  won = true;
  engine::Log("Level won");
}

void LevelEndLog::OnPlayerDied() {
  if (won || lost) return;
  lost = true;
  engine::Log("Level lost: the player died");
}

void LevelEndLog::Bind() {
  engine::RegisterType<LevelEndLog, engine::Component>("LevelEndLog")
      .Field("won", &LevelEndLog::won)
      .Field("lost", &LevelEndLog::lost)
      .Method("OnLevelWon", &LevelEndLog::OnLevelWon)
      .Method("OnPlayerDied", &LevelEndLog::OnPlayerDied);
}

}  // namespace game

#include "app/StateHash.h"

#include <cmath>
#include <cstring>

#include "core/EntityStats.h"
#include "core/VariableAssets.h"
#include "flow/CoinManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/storage/PlayerPrefs.h"

namespace game {

namespace {

// FNV-1a, 64 bits: stable across builds and machines, unlike std::hash.
struct Fnv {
  uint64_t value = 1469598103934665603ull;
  void Add(int64_t v) {
    unsigned char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    for (unsigned char b : bytes) value = (value ^ b) * 1099511628211ull;
  }
  // Positions to the millimetre: the last bits of a float say nothing a player could see.
  void Add(float metres) { Add(int64_t(std::llround(double(metres) * 1000.0))); }
};

}  // namespace

uint64_t StateHash() {
  Fnv h;
  auto* db = engine::AssetDatabase::Main();
  auto* level = db ? db->Get<IntSO>("flow/level_count") : nullptr;
  h.Add(int64_t(level ? level->Integer : 0));
  h.Add(int64_t(engine::PlayerPrefs::GetInt(CoinManager::kCoinsKey, 0)));
  // Scene order: a run of one seed builds its objects in the same order.
  for (EntityStats* fighter : engine::Scene::FindObjectsOfType<EntityStats>()) {
    h.Add(int64_t(fighter->health));
    h.Add(int64_t(fighter->shield));
    engine::Vector3 at = fighter->transform()->position();
    h.Add(at.x), h.Add(at.y), h.Add(at.z);
  }
  return h.value;
}

}  // namespace game

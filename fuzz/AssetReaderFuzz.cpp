// Feeds one file to the asset database the way the game loads assets/: the first
// byte picks where the file sits (a data asset of any registered type, named by
// its "type", or a prefab), the rest is its text.
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.h"
#include "app/RegisterAllTypes.h"
#include "platform/reflect/AssetDatabase.h"

namespace {
std::filesystem::path root;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  game::RegisterAllTypes();
  root = fuzz::ScratchFolder("assets");
  std::filesystem::create_directories(root / "items");
  std::filesystem::create_directories(root / "prefabs");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool prefab = data[0] & 1;
  std::filesystem::remove(root / "items" / "fuzz.json");
  std::filesystem::remove(root / "prefabs" / "fuzz.json");
  fuzz::WriteBytes(root / (prefab ? "prefabs" : "items") / "fuzz.json", data + 1, size - 1);
  engine::AssetDatabase db(root);
  db.LoadAll();
  return 0;
}

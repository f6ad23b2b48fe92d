#include "combat/TelegraphChain.h"

namespace game {

void TelegraphChain::OnEnable() {
  for (auto& telegraph : telegraphsToActivate)
    if (telegraph) telegraph->SetActive(false);
  StartCoroutine(Chain());
}

engine::Routine TelegraphChain::Chain() {
  for (size_t i = 0; i < telegraphsToActivate.size(); ++i) {
    co_await engine::WaitForSeconds(chainTime);
    if (telegraphsToActivate[i]) telegraphsToActivate[i]->SetActive(true);
  }
}

}  // namespace game

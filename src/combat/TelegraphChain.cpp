/*
 * Hides the whole group on enable, then reveals it one by one from a coroutine.
 */
#include "combat/TelegraphChain.h"

#include "platform/reflect/Field.h"

namespace game {

void TelegraphChain::OnEnable() {
  for (auto& telegraph : telegraphsToActivate)
    if (telegraph) telegraph->SetActive(false);
  StartCoroutine(Chain());
}

engine::Routine TelegraphChain::Chain() {
  for (size_t i = 0; i < telegraphsToActivate.size(); ++i) {
    // The wait comes before each telegraph, the first included: with chainTime 0.5, three appear
    // at 0.5, 1.0 and 1.5 s. An empty entry still takes its turn.
    co_await engine::WaitForSeconds(chainTime);
    if (telegraphsToActivate[i]) telegraphsToActivate[i]->SetActive(true);
  }
}

void TelegraphChain::Bind() {
  engine::RegisterType<TelegraphChain, engine::Component>("TelegraphChain")
      .Field("chainTime", &TelegraphChain::chainTime)  // seconds >= 0 between telegraphs
      .Field("telegraphsToActivate", &TelegraphChain::telegraphsToActivate);
}

}  // namespace game

/*
 * Simulates advertising with timed loads and a full-screen canvas built in code. Loads wait in a
 * list per placement until IsReady finds them due, and Show spends one ready load to put up a
 * TestAdvertisement. That component counts down in Update and ends itself by timeout, skip or
 * destruction. Its end goes back through Finished, which frees the service for the next show and
 * tells the listeners. Initialize must succeed before loads or shows are accepted.
 */
#include "platform/ads/SimulatedAdService.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {

// --- the service -------------------------------------------------------------------

SimulatedAdService& SimulatedAdService::Default() {
  static SimulatedAdService service;
  return service;
}

// A failure is reported through OnAdsDidError and leaves the initialised state as it was. An empty
// game identifier fails whatever the settings say.
void SimulatedAdService::Initialize(const std::string& gameId, bool testMode) {
  if (settings.failInitialize || gameId.empty()) {
    const std::string why = gameId.empty() ? "no game identifier" : "the service could not be reached";
    Notify([&](AdListener& l) { l.OnAdsDidError("Advertising failed to start: " + why); });
    return;
  }
  initialized_ = true;
  testMode_ = testMode;
}

void SimulatedAdService::Load(const std::string& placementId) {
  if (!initialized_ || placementId.empty() || settings.neverReady) return;
  // Each load gets its own due time: with the default 0.5 s, a load at 10 s is due at 10.5 s. Two
  // loads ready two shows.
  placements_[placementId].pending.push_back(double(Time::unscaledTime) + settings.loadSeconds);
}

// Readiness advances only when this is called, since no timer runs: due loads move from pending to
// ready here, and OnAdsReady is sent from here. A placement that was never loaded is simply not
// ready.
bool SimulatedAdService::IsReady(const std::string& placementId) {
  auto it = placements_.find(placementId);
  if (it == placements_.end()) return false;
  Placement& p = it->second;
  for (auto t = p.pending.begin(); t != p.pending.end();)
    if (*t <= double(Time::unscaledTime)) {
      ++p.ready;
      t = p.pending.erase(t);
    } else {
      ++t;
    }
  if (p.ready > 0 && !p.announced) {
    // Set before notifying, so a listener that calls IsReady again from its callback does not set
    // off a second announcement.
    p.announced = true;
    Notify([&](AdListener& l) { l.OnAdsReady(placementId); });
  }
  // Read again after the callbacks, because a listener may have shown the advertisement already.
  return p.ready > 0;
}

// A refused show reports both the failure and a Failed finish, so a listener that waits only for
// OnAdsDidFinish still gets an answer.
void SimulatedAdService::Refuse(const std::string& placementId, AdShowError error, const std::string& message) {
  Notify([&](AdListener& l) { l.OnAdsShowFailure(placementId, error, message); });
  Notify([&](AdListener& l) { l.OnAdsDidFinish(placementId, AdResult::Failed); });
}

namespace {

RectTransform* Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size) {
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(pos);
  return rt;
}

GameObject* Panel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color colour) {
  GameObject* go = GameObject::Create(name, parent);
  Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  go->AddComponent<Image>()->color = colour;
  return go;
}

Text* Label(const std::string& name, Transform* parent, const std::string& s, float size, Vector2 pos, Vector2 box,
            Color colour = Color::white()) {
  GameObject* go = GameObject::Create(name, parent);
  Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, box);
  auto* text = go->AddComponent<Text>();
  text->text = s;
  text->fontSize = size;
  text->alignment = TextAnchor::MiddleCenter;
  text->color = colour;
  // Text lets touches through, so a press on a button's caption reaches the button's image.
  text->raycastTarget = false;
  return text;
}

Button* MakeButton(const std::string& name, Transform* parent, const std::string& caption, Vector2 pos, Vector2 size,
                   Color colour) {
  GameObject* go = Panel(name, parent, pos, size, colour);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = go->GetComponent<Image>();
  // The caption scales with the button: a height of 64 gives a font size of about 27.
  Label("Label", go->transform(), caption, size.y * 0.42f, {0, 0}, size);
  return button;
}

}  // namespace

void SimulatedAdService::Show(const std::string& placementId) {
  if (!initialized_) return Refuse(placementId, AdShowError::NotInitialized, "the service is not initialised");
  if (showing_) return Refuse(placementId, AdShowError::AlreadyShowing, "an advertisement is already showing");
  // IsReady also collects loads that have come due, so Show works even if nobody polled before.
  if (!IsReady(placementId)) return Refuse(placementId, AdShowError::NotReady, "the placement is not loaded");
  Placement& p = placements_[placementId];
  --p.ready;
  // Another stocked advertisement is announced afresh: with two ready, this show leaves one, and
  // the next IsReady sends OnAdsReady for it. A show that fails through failShows has spent its
  // load as well.
  p.announced = false;
  if (settings.failShows)
    return Refuse(placementId, AdShowError::VideoPlayerError, "the test advertisement failed to play");

  // Drawn over everything the game shows; its backdrop takes every touch meant for the game.
  GameObject* root = GameObject::Create("TestAdvertisement");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = 1000;
  auto* ad = root->AddComponent<TestAdvertisement>();
  GameObject* backdrop = GameObject::Create("Backdrop", root->transform());
  // Anchored to opposite corners with no extra size, so it stretches over the whole canvas.
  Place(backdrop, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  backdrop->AddComponent<Image>()->color = Color(0.07f, 0.09f, 0.2f, 1);
  Transform* t = root->transform();
  Label("Title", t, "TEST ADVERTISEMENT", 64, {0, 250}, {1100, 90}, Color(1, 0.8f, 0.2f, 1));
  Label("Mode", t, testMode_ ? "test mode: nothing is sold, nobody is paid" : "simulated advertisement", 24, {0, 195},
        {1100, 36}, Color(0.75f, 0.8f, 0.95f, 1));
  // A made-up product: three bright tiles and a slogan.
  const Color tiles[] = {Color(0.95f, 0.3f, 0.3f, 1), Color(0.3f, 0.85f, 0.45f, 1), Color(0.3f, 0.55f, 1, 1)};
  // Offsets of -190, 0 and 190 with tiles 160 wide leave gaps of 30.
  for (int i = 0; i < 3; ++i) Panel("Tile" + std::to_string(i), t, {float(i - 1) * 190.f, 40}, {160, 160}, tiles[i]);
  Label("Slogan", t, "Bricks! The block game with more blocks.", 34, {0, -90}, {1100, 50});
  Label("Placement", t, "placement: " + placementId, 22, {0, -140}, {1100, 32}, Color(0.75f, 0.8f, 0.95f, 1));
  ad->countdown = Label("Countdown", t, "", 30, {0, -200}, {600, 44}, Color(1, 0.8f, 0.2f, 1));
  Button* learn = MakeButton("LearnMoreButton", t, "LEARN MORE", {-160, -280}, {260, 64}, Color(0.25f, 0.4f, 0.75f, 1));
  learn->onClick.AddListener([ad] { ad->Click(); });
  Button* skip = MakeButton("SkipButton", t, "SKIP", {160, -280}, {260, 64}, Color(0.85f, 0.2f, 0.15f, 1));
  skip->onClick.AddListener([ad] { ad->Skip(); });
  ad->skipControl = skip->gameObject();
  // Hidden until Update sees skipIn run out.
  skip->gameObject()->SetActive(false);

  ad->placementId = placementId;
  ad->remaining = settings.showSeconds;
  ad->skipIn = settings.skipAfterSeconds;
  // The link and showing_ must be in place before the first Update, which can already end the
  // advertisement when showSeconds is 0 or less.
  ad->service_ = this;
  showing_ = ad;
  ad->Update();  // the countdown reads right on the first frame
  Notify([&](AdListener& l) { l.OnAdsDidStart(placementId); });
  Notify([&](AdListener& l) { l.OnAdsShowStart(placementId); });
}

bool SimulatedAdService::IsShowingAd() const { return bool(showing_); }

TestAdvertisement* SimulatedAdService::showing() const { return showing_.get(); }

void SimulatedAdService::EndShowing(AdResult result) {
  if (showing_) showing_->End(result);
}

void SimulatedAdService::Finished(TestAdvertisement& ad, AdResult result) {
  // Cleared before the callbacks, so a listener may show the next advertisement from inside them
  // without being refused as AlreadyShowing.
  if (showing_.get() == &ad) showing_ = nullptr;
  const std::string id = ad.placementId;
  Notify([&](AdListener& l) { l.OnAdsShowComplete(id, result); });
  Notify([&](AdListener& l) { l.OnAdsDidFinish(id, result); });
}

void SimulatedAdService::Reset() {
  if (showing_) {
    // Detached first, so the Failed end that OnDestroy raises does not reach the listeners. The
    // listeners themselves stay registered.
    showing_->service_ = nullptr;
    Destroy(showing_->gameObject());
  }
  showing_ = nullptr;
  placements_.clear();
  initialized_ = false;
  testMode_ = true;
  settings = Settings{};
}

// --- the advertisement on screen ---------------------------------------------------------

void TestAdvertisement::Update() {
  if (ended_) return;
  // Real time: the game under the advertisement is frozen at time scale 0.
  remaining -= Time::unscaledDeltaTime;
  skipIn -= Time::unscaledDeltaTime;
  if (skipControl && skipIn <= 0.f && !skipControl->activeSelf()) skipControl->SetActive(true);
  // Rounded up and kept from going negative: 2.3 s left reads 3, and 0 appears only when time is
  // up.
  if (countdown) countdown->SetText("Ends in " + std::to_string(int(std::ceil(std::max(remaining, 0.f)))) + " s");
  if (remaining <= 0.f) End(AdResult::Finished);
}

void TestAdvertisement::Skip() { End(AdResult::Skipped); }

// A click is only reported; the advertisement stays up and keeps counting down.
void TestAdvertisement::Click() {
  if (!service_ || ended_) return;
  const std::string id = placementId;
  service_->Notify([&](AdListener& l) { l.OnAdsShowClick(id); });
}

void TestAdvertisement::End(AdResult result) {
  if (ended_) return;
  // Set before Destroy, because OnDestroy calls End again. The first result wins: after a skip,
  // the later Failed is dropped.
  ended_ = true;
  // When End comes from OnDestroy the object may already be on its way out, so destruction is not
  // requested twice.
  if (!gameObject()->isDestroyRequested()) Destroy(gameObject());
  if (service_) service_->Finished(*this, result);
}

void TestAdvertisement::OnDestroy() {
  // Taken down by a scene change before it ended: the player did not see it through.
  End(AdResult::Failed);
}

}  // namespace engine

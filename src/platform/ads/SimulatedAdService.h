// The simulated advertising service: placements become ready a moment after a
// load, and a shown advertisement is a full-screen "test advertisement" canvas
// that counts down in real time (unaffected by the time scale) and offers a
// skip control after a few seconds. Tests switch it to fail or to never become
// ready, and can end a showing advertisement at once.
#pragma once

#include <map>
#include <string>

#include "platform/ads/AdService.h"
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace engine {

class GameObject;
class TestAdvertisement;

class SimulatedAdService : public AdService {
 public:
  struct Settings {
    float loadSeconds = 0.5f;      ///< real seconds from a load to ready
    float showSeconds = 6.f;       ///< real seconds an advertisement runs
    float skipAfterSeconds = 3.f;  ///< real seconds before the skip control shows
    bool failShows = false;        ///< every show fails (the player cannot play it)
    bool neverReady = false;       ///< loads never finish
    bool failInitialize = false;   ///< initialising reports an error
  };

  /// The service AdService::Get() falls back on.
  static SimulatedAdService& Default();

  Settings settings;

  void Initialize(const std::string& gameId, bool testMode) override;
  void Load(const std::string& placementId) override;
  bool IsReady(const std::string& placementId) override;
  void Show(const std::string& placementId) override;

  bool IsShowingAd() const override;
  /// The advertisement on screen, or null.
  TestAdvertisement* showing() const;
  /// Ends the advertisement on screen as the player would by watching to the end or skipping.
  void EndShowing(AdResult result);
  /// Forgets loads, readiness and settings (between tests).
  void Reset();

 private:
  friend class TestAdvertisement;
  void Finished(TestAdvertisement& ad, AdResult result);
  void Refuse(const std::string& placementId, AdShowError error, const std::string& message);

  bool initialized_ = false;
  bool testMode_ = true;
  struct Placement {
    int ready = 0;                ///< loaded advertisements waiting to be shown
    std::vector<double> pending;  ///< real times at which loads finish
    bool announced = false;       ///< OnAdsReady sent for the current ready one
  };
  std::map<std::string, Placement> placements_;
  Ptr<TestAdvertisement> showing_;
};

/// The full-screen test advertisement; counts down in unscaled time.
class TestAdvertisement : public Component {
 public:
  std::string placementId;
  float remaining = 0.f;  ///< real seconds
  float skipIn = 0.f;     ///< real seconds until the skip control shows
  Ptr<Text> countdown;
  Ptr<GameObject> skipControl;

  void Update() override;
  void OnDestroy() override;
  /// The skip control.
  void Skip();
  /// The call-to-action control.
  void Click();

 private:
  friend class SimulatedAdService;
  SimulatedAdService* service_ = nullptr;
  bool ended_ = false;
  void End(AdResult result);
};

}  // namespace engine

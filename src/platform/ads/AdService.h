// The advertising service: named placements that are loaded, tested for
// readiness and shown, with listener callbacks for their progress. Callbacks
// arrive on the main thread, between or inside the calls that cause them.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace engine {

/// How a shown advertisement ended.
enum class AdResult { Failed = 0, Skipped = 1, Finished = 2 };

/// Why an advertisement could not be shown.
enum class AdShowError { NotInitialized, NotReady, VideoPlayerError, InvalidArgument, AlreadyShowing, Unknown };

/// The error's name as logs show it ("NotReady", ...).
const char* AdShowErrorName(AdShowError error);

class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void OnAdsReady(const std::string& placementId) { (void)placementId; }
  virtual void OnAdsDidStart(const std::string& placementId) { (void)placementId; }
  virtual void OnAdsDidFinish(const std::string& placementId, AdResult result) {
    (void)placementId;
    (void)result;
  }
  virtual void OnAdsDidError(const std::string& message) { (void)message; }
  virtual void OnAdsShowFailure(const std::string& adUnitId, AdShowError error, const std::string& message) {
    (void)adUnitId;
    (void)error;
    (void)message;
  }
  virtual void OnAdsShowStart(const std::string& adUnitId) { (void)adUnitId; }
  virtual void OnAdsShowClick(const std::string& adUnitId) { (void)adUnitId; }
  virtual void OnAdsShowComplete(const std::string& adUnitId, AdResult completion) {
    (void)adUnitId;
    (void)completion;
  }
};

class AdService {
 public:
  virtual ~AdService() = default;

  /// The service in use: the one set last, else the simulated service.
  static AdService& Get();
  /// Replaces the service in use (null goes back to the simulated one); not owned.
  static void Set(AdService* service);

  /// Listeners are not owned; one must be removed before it goes away.
  void AddListener(AdListener* listener);
  void RemoveListener(AdListener* listener);

  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  /// Starts fetching one advertisement for the placement; each load readies one show.
  virtual void Load(const std::string& placementId) = 0;
  virtual bool IsReady(const std::string& placementId) = 0;
  /// Covers the game with the placement's advertisement; its start and end come as callbacks.
  virtual void Show(const std::string& placementId) = 0;
  /// An advertisement covers the game.
  virtual bool IsShowingAd() const = 0;

 protected:
  /// Calls `call` on every listener; one removed by an earlier callback is skipped.
  template <class F>
  void Notify(F call) {
    const std::vector<AdListener*> snapshot = listeners_;
    for (AdListener* l : snapshot)
      if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
  }

 private:
  std::vector<AdListener*> listeners_;
};

}  // namespace engine

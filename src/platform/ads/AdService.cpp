/*
 * Keeps the pointer to the advertising service in use and the list of listeners its callbacks go
 * to. Callers reach the service through Get(), which falls back on the simulated one while none is
 * set.
 */
#include "platform/ads/AdService.h"

#include <algorithm>

#include "platform/ads/SimulatedAdService.h"

namespace engine {

namespace {
// Not owned; null selects the simulated service.
AdService* current = nullptr;
}  // namespace

const char* AdShowErrorName(AdShowError error) {
  switch (error) {
    case AdShowError::NotInitialized:
      return "NotInitialized";
    case AdShowError::NotReady:
      return "NotReady";
    case AdShowError::VideoPlayerError:
      return "VideoPlayerError";
    case AdShowError::InvalidArgument:
      return "InvalidArgument";
    case AdShowError::AlreadyShowing:
      return "AlreadyShowing";
    case AdShowError::Unknown:
      break;
  }
  return "Unknown";
}

AdService& AdService::Get() { return current ? *current : SimulatedAdService::Default(); }

void AdService::Set(AdService* service) { current = service; }

// Null and repeated listeners are ignored, so a listener added twice still gets each callback
// once.
void AdService::AddListener(AdListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void AdService::RemoveListener(AdListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

}  // namespace engine

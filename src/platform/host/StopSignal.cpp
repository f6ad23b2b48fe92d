/*
 * Turns SIGINT and SIGTERM into a polled flag; the handler does nothing but set it, and the
 * replaced handlers are kept so that ReleaseStopSignals can undo CatchStopSignals.
 */
#include "platform/host/StopSignal.h"

#include <csignal>

namespace engine {

namespace {
volatile std::sig_atomic_t stopSignalled = 0;
using Handler = void (*)(int);
Handler previousInt = SIG_DFL, previousTerm = SIG_DFL;

extern "C" void OnStopSignal(int) { stopSignalled = 1; }
}  // namespace

void CatchStopSignals() {
  // Cleared before the handlers go in, so a signal that lands during installation is not lost.
  stopSignalled = 0;
  previousInt = std::signal(SIGINT, OnStopSignal);
  previousTerm = std::signal(SIGTERM, OnStopSignal);
}

void ReleaseStopSignals() {
  // SIG_ERR means the install failed and is no handler, so the default takes its place.
  std::signal(SIGINT, previousInt == SIG_ERR ? SIG_DFL : previousInt);
  std::signal(SIGTERM, previousTerm == SIG_ERR ? SIG_DFL : previousTerm);
}

bool StopSignalled() { return stopSignalled != 0; }

}  // namespace engine

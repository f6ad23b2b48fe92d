// SIGINT and SIGTERM end a run the way closing the window does: the frame in
// progress finishes, the scene unloads and saves, and the program exits 0.
#pragma once

namespace engine {

/// Routes SIGINT and SIGTERM to a flag the frame loop polls (installed before
/// the window opens, so the window layer leaves the signals to us).
void CatchStopSignals();
/// Puts back the handlers that were there before.
void ReleaseStopSignals();
/// True once a stop signal has arrived since CatchStopSignals.
bool StopSignalled();

}  // namespace engine

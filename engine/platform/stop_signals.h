#pragma once
// SIGINT and SIGTERM as a request to end: the handler only notes the signal, and the
// running mode ends at its next frame the way a closed window does (the game saves first).
namespace engine {

// Installs the handlers, and keeps SDL from installing its own over them.
void CatchStopSignals();
// The signal that asked the process to end, or 0.
int StopSignal();

}  // namespace engine

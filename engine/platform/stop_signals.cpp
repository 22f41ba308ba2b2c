#include "engine/platform/stop_signals.h"

#include <SDL.h>

#include <csignal>

namespace engine {
namespace {

volatile std::sig_atomic_t caught = 0;

void NoteSignal(int signal) { caught = signal; }

}  // namespace

void CatchStopSignals() {
  // SDL would turn the signals into a quit event that only a window's loop reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() { return caught; }

}  // namespace engine

#include "platform/stop_signal.h"

#include <csignal>

namespace engine {

namespace {

volatile std::sig_atomic_t g_stop = 0;

extern "C" void OnStopSignal(int signal) {
  g_stop = signal;
}

}  // namespace

void InstallStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  // Once: a second signal finds the default action and ends a run that no longer answers.
  sa.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  IgnoreFileSizeSignal();
}

void IgnoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

int StopRequested() {
  return g_stop;
}

void RequestStop(int signal) {
  g_stop = signal;
}

}  // namespace engine

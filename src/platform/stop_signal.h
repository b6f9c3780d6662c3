#pragma once
// Ending a headless run by a signal the way the window ends on its close button: SIGTERM and
// SIGINT only ask to stop, the frame under way finishes, the frame loops return and the host
// commits, writes its report and exits 0. A second signal ends the process at once.
// SIGXFSZ (the file size limit) is ignored, so a write past the limit fails like one on a full
// disk instead of killing the game.
namespace engine {

// Headless hosts: SIGTERM and SIGINT ask to stop; SIGXFSZ is ignored.
void InstallStopSignals();
// The window host, whose SDL turns SIGTERM and SIGINT into its quit event: SIGXFSZ only.
void IgnoreFileSizeSignal();
// The signal that asked to stop (SIGTERM, SIGINT), or 0.
int StopRequested();
// For tests: as if `signal` had arrived (0 clears it).
void RequestStop(int signal);

}  // namespace engine

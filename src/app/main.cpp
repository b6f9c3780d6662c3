// The casino executable: the window host when it is built in and --headless is not given,
// the headless host otherwise.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/autoplay/run.h"
#include "app/command_line.h"
#include "app/milestones.h"
#include "app/report/balance_report.h"
#include "platform/stop_signal.h"
#if CASINO_WINDOW
#include "app/window/window_host.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::SetExecutablePath(argc > 0 ? argv[0] : "casino");
#if CASINO_WINDOW
  app::WindowOptions window;  // its clock starts here, for --startup-time
  std::string error;
  // The window host takes its own flags (it leaves --frames for both).
  if (!app::ParseWindowArgs(args, window, &error)) {
    std::cerr << "casino: " << error << "\n";
    return 2;
  }
  app::CommandLine cl;
  if (!app::ParseCommandLine(args, &cl, &error)) {
    std::cerr << "casino: " << error << "\n";
    return 2;
  }
  if (cl.help) {
    std::cout << app::UsageText(app::WindowArgsHelp());
    return 0;
  }
  if (cl.listMilestones) {
    std::cout << app::MilestoneList();
    return 0;
  }
  if (cl.headless)
    engine::InstallStopSignals();
  else
    engine::IgnoreFileSizeSignal();  // SDL turns SIGTERM and SIGINT into its quit event
  if (!cl.headless) {
    // At least one frame: 0 means "until the window closes".
    if (cl.seconds >= 0) window.frames = std::max(1, static_cast<int>(cl.seconds * 60.0 + 0.5));
    int failCode = 1;
    auto game = app::MakeGame(cl, std::cerr, &failCode);
    if (!game) return failCode;
    window.gameLoaded = std::chrono::steady_clock::now();
    window.reportMemory = cl.memoryReport;
    size_t gameHeap = app::HeapInUse();
    auto report = app::StartReport(*game, cl);
    if (cl.autoplay) {
      // The bot plays in real frames at normal speed, watchable, until its game time is up or
      // the window closes.
      app::AutoplayRun run(*game, cl, std::cerr);
      window.keepRunning = [&run] { return run.AfterFrame(); };
      int code = app::RunWindowHost(*game->world, window);
      run.Finish();
      game->store().Commit();
      if (!app::FinishReport(std::move(report), cl, std::cerr) && code == 0) code = 1;
      std::cerr << app::Summary(*game) << "\n";
      return code;
    }
    // A scenario in the window plays real frames at the fixed step, drawn as they run.
    int code = cl.scenario.empty() ? app::RunWindowHost(*game->world, window)
                                   : app::RunWindowScenario(*game, window, cl.scenario, std::cout, std::cerr);
    game->store().Commit();
    if (!app::FinishReport(std::move(report), cl, std::cerr) && code == 0) code = 1;
    std::cerr << app::Summary(*game) << "\n";
    if (cl.memoryReport) std::cerr << app::MemoryReport(gameHeap) << "\n";
    return code;
  }
  int failCode = 1;
  auto game = app::MakeGame(cl, std::cerr, &failCode);
  if (!game) return failCode;
  return app::RunHeadless(*game, cl, std::cout, std::cerr, app::HeapInUse());
#else
  // No window host in this build: the game runs headless whatever the flags say.
  return app::RunHeadlessMain(args, std::cout, std::cerr);
#endif
}

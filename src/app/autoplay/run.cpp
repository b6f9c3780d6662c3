/*
 * Drives a bot through the game and reports how far it gets. An AutoplayRun owns the bot and its
 * progress line; its host steps the world, calls AfterFrame after each step until that returns
 * false, then calls Finish. The bot acts inside the world's input step: it observes, lets its
 * policy decide, and steers. Milestone times are kept as world time and printed relative to the
 * run's start. With the random policy, a game that can no longer earn ends the run early and makes
 * the headless exit code 1.
 */
#include "app/autoplay/run.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <ostream>

#include "app/autoplay/policy.h"
#include "app/autoplay/view.h"
#include "app/command_line.h"
#include "app/game_context.h"
#include "app/milestones.h"
#include "platform/format.h"
#include "platform/input.h"
#include "platform/stop_signal.h"
#include "platform/world.h"

namespace app {

namespace {

// Decisions a few times a second; the stick is steered every frame in between.
constexpr int kDecideEvery = 12;

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Rounds to the nearest second before splitting, so 3599.6 becomes 3600 and prints as "1:00:00",
// not "59:60".
std::string Clock(double seconds) {
  auto s = static_cast<long>(seconds + 0.5);
  char buf[32];
  if (s >= 3600)
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

}  // namespace

std::string StuckReason(engine::World& world) {
  const autoplay::EarningSeen e = autoplay::SeeEarning(world);
  // The bar and the restaurant pay money without chips.
  if (e.venueOpen) return "";
  // With an exchanger open, one chip is enough to go on; without one, chips can't be turned into
  // money, so the branch below ignores them.
  if (e.exchangerOpen) {
    if (e.tableOpen || e.chips > 0 || e.money >= e.tableMissing) return "";
    return engine::Format("no table open and no chips; {0} money, roulette One still needs {1}", e.money,
                          e.tableMissing);
  }
  // Both purchases must be affordable together: an exchanger missing 50 and a table missing 30
  // need 80, and exactly 80 still passes.
  const int need = e.exchangerMissing + (e.tableOpen ? 0 : e.tableMissing);
  if (e.money >= need) return "";
  return engine::Format(
      "no exchanger; {0} money where {1} {2}", e.money,
      e.tableOpen ? "the exchanger still needs" : "the exchanger and roulette One still need", need);
}

// ---- the bot ----

Autoplay::Autoplay(engine::World& world, uint64_t seed, AutoplayPolicy policy) : world_(world) {
  // The view comes first because the policy is built on a reference to it.
  view_ = std::make_unique<autoplay::View>(world_);
  seen_ = std::make_unique<autoplay::Observation>();
  if (policy == AutoplayPolicy::Random)
    policy_ = std::make_unique<autoplay::RandomPolicy>(seed, *view_);
  else
    policy_ = std::make_unique<autoplay::SensiblePolicy>(seed, *view_);
  // Filled in the order of Milestones(), since CheckMilestones pairs the two lists by index.
  for (const Milestone& m : Milestones()) milestones_.push_back({m.name});
  // What the save has open already counts from the start.
  CheckMilestones();
  // The bot's hands work at the input step, after the host's events were delivered: what it
  // presses or steers reaches the game at the next frame, as a finger's would.
  engine::Input::Of(world_);
  world_.onInput.Subscribe(this, "autoplay", [this] { Frame(); });
}

// The subscription captures this, so it must end with the bot; letting go of the stick keeps the
// last steering from staying held.
Autoplay::~Autoplay() {
  world_.onInput.Unsubscribe(this, "autoplay");
  engine::Input::Of(world_).ReleaseStick();
}

int Autoplay::roundsPlayed() const {
  return policy_->roundsPlayed();
}

std::string Autoplay::Doing() const {
  std::string s = autoplay::TaskName(policy_->task()), path;
  if (view_->PathOf(policy_->target(), &path)) s += " " + path;
  return s;
}

void Autoplay::Frame() {
  // Without a player the frame count stands still too, so no decision falls due and no milestone
  // is checked.
  if (!view_->HasPlayer()) return;
  ++frame_;
  // The first frame with a player decides at once (1 >= 0), then frames 13, 25 and so on.
  if (frame_ >= nextDecide_) {
    nextDecide_ = frame_ + kDecideEvery;
    Decide();
  }
  policy_->Steer(view_->Look());
}

void Autoplay::CheckMilestones() {
  const engine::KvStore& s = world_.store();
  const std::vector<Milestone>& steps = Milestones();
  for (size_t i = 0; i < milestones_.size(); ++i)
    if (milestones_[i].at < 0 && Reached(steps[i], s)) {
      // The time is set before the callback reads it, and being no longer negative it keeps the
      // milestone from being reported again.
      milestones_[i].at = world_.time().time;
      if (onMilestone) onMilestone(milestones_[i]);
    }
}

void Autoplay::Decide() {
  CheckMilestones();
  // CASINO_AUTOPLAY_TRACE=1 prints each new task on stderr (=2: every decision), for tuning.
  static const char* traceLevel = std::getenv("CASINO_AUTOPLAY_TRACE");
  static const bool trace = traceLevel && *traceLevel;
  std::string before = trace ? Doing() : std::string();
  // Observed with the target of the task under way, before Decide may switch to another.
  view_->See(policy_->target(), *seen_);
  const bool panel = policy_->Decide(*seen_);
  if (!trace) return;
  const autoplay::Glance now = view_->Look();
  if (panel)
    std::fprintf(stderr, "[%.1f] panel money=%d chips=%d %s\n", now.now, now.money, now.chips,
                 Doing().c_str());
  else if (Doing() != before || traceLevel[0] == '2')
    std::fprintf(stderr, "[%.1f] money=%d chips=%d at %.1f,%.1f arrived=%d %s\n", now.now, now.money,
                 now.chips, now.player.x, now.player.z, policy_->arrived(), Doing().c_str());
}

// ---- running it ----

AutoplayProgress::AutoplayProgress(std::ostream& err, double totalSeconds, bool terminal)
    : err_(err),
      total_(totalSeconds),
      terminal_(terminal),
      wallStart_(WallSeconds()),
      nextPrint_(terminal ? 10.0 : 300.0) {}

void AutoplayProgress::Update(double gameSeconds) {
  if (gameSeconds < nextPrint_) return;
  // A terminal's line is rewritten a few times a game minute; a log gets one every 5 minutes.
  nextPrint_ = gameSeconds + (terminal_ ? 10.0 : 300.0);
  Print(gameSeconds, false);
}

// In a log, a line printed at 600 s sets the next for 900. Finishing at 600 gives 900, not past
// 900, so nothing is repeated; finishing at 610 prints.
void AutoplayProgress::Finish(double gameSeconds) {
  // The last line, unless a log line just said the same.
  if (terminal_ || gameSeconds + (terminal_ ? 10.0 : 300.0) > nextPrint_ + 1e-6) Print(gameSeconds, true);
}

void AutoplayProgress::Print(double gameSeconds, bool last) {
  // The floor keeps the division below from hitting zero when hardly any real time has passed.
  double wall = std::max(1e-6, WallSeconds() - wallStart_);
  double speed = gameSeconds / wall;
  // Real time left, not game time: 2880 game seconds to go at 85x is about 34 seconds.
  double left = speed > 0 ? std::max(0.0, total_ - gameSeconds) / speed : 0.0;
  char buf[160];
  std::snprintf(buf, sizeof buf, "autoplay: %s of %s game time, %.0fx real time, %s left",
                Clock(gameSeconds).c_str(), Clock(total_).c_str(), speed, Clock(left).c_str());
  // The escape code clears what a longer previous line would leave behind.
  if (terminal_)
    err_ << "\r" << buf << "\x1b[K" << (last ? "\n" : "") << std::flush;
  else
    err_ << buf << "\n" << std::flush;
}

AutoplayRun::AutoplayRun(GameContext& game, const CommandLine& cl, std::ostream& err)
    : game_(game),
      err_(err),
      total_(cl.AutoplaySeconds()),
      start_(game.world->time().time),
      terminal_(&err == &std::cerr && isatty(STDERR_FILENO)) {
  progress_ = std::make_unique<AutoplayProgress>(err, total_, terminal_);
  checkStuck_ = cl.policy == "random";
  bot_ = std::make_unique<Autoplay>(*game.world, cl.seed,
                                    checkStuck_ ? AutoplayPolicy::Random : AutoplayPolicy::Sensible);
  std::string open;
  for (const AutoplayMilestone& m : bot_->milestones())
    if (m.at >= 0) open += (open.empty() ? "" : ", ") + std::string(m.name);
  if (!open.empty()) err_ << "autoplay: open from the save: " << open << "\n";
  // Set only after the bot's constructor has checked the save, so steps already open appear in the
  // single line above instead of as newly reached.
  bot_->onMilestone = [this](const AutoplayMilestone& m) {
    if (terminal_) err_ << "\r\x1b[K";
    err_ << "autoplay: " << m.name << " at " << Clock(m.at - start_) << "\n";
  };
}

AutoplayRun::~AutoplayRun() = default;

bool AutoplayRun::AfterFrame() {
  double done = game_.world->time().time - start_;
  progress_->Update(done);
  // The random policy's promise, checked each game second: the game can always earn again.
  if (checkStuck_ && ++frames_ % 60 == 0) {
    std::string why = StuckReason(*game_.world);
    if (!why.empty()) {
      if (terminal_) err_ << "\r\x1b[K";
      stuck_ = "stuck at " + Clock(done) + ": " + why;
      err_ << "autoplay: " << stuck_ << "\n";
      return false;
    }
  }
  // The small slack stops a sum of frame times that lands a hair under the total from costing one
  // more frame.
  return done < total_ - 1e-9;
}

void AutoplayRun::Finish() {
  progress_->Finish(game_.world->time().time - start_);
  err_ << "autoplay: " << bot_->roundsPlayed() << " rounds played; not reached:";
  bool any = false;
  for (const AutoplayMilestone& m : bot_->milestones())
    if (m.at < 0) err_ << (any ? ", " : " ") << m.name, any = true;
  err_ << (any ? "" : " nothing") << "\n";
}

int RunAutoplayHeadless(GameContext& game, const CommandLine& cl, std::ostream& err) {
  AutoplayRun run(game, cl, err);
  // Steps before asking, so even a zero-length run or an early stop request plays one frame. A
  // stop request still gets the closing lines and the commit.
  do game.world->Step();
  while (run.AfterFrame() && !engine::StopRequested());
  run.Finish();
  game.store().Commit();
  err << Summary(game) << "\n";
  return run.stuck().empty() ? 0 : 1;
}

}  // namespace app

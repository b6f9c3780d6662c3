#pragma once
// The autoplay bot and its runs: plays the real game like a player, through its own hands only
// (the stick and presses on widgets, app/player_hands.h), never by writing state. A few times a
// second the view (view.h) copies what a player sees into an observation and the policy
// (policy.h) decides on it; every frame in between the stick is steered.
//
// It hooks the world's input step, so the same bot runs headless (RunAutoplayHeadless) and in the
// window at normal speed. Its own random draws (bet sides) come from its own seeded source: the
// same seed plays the same game.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

struct GameContext;
struct CommandLine;

namespace autoplay {
class View;
class Policy;
struct Observation;
}  // namespace autoplay

// How the bot chooses. Sensible: as a sensible new player. Random: whatever it can afford in
// random order, random stakes, panels left at random; it plays to test that no spending ever
// leaves a game that could not earn again.
enum class AutoplayPolicy { Sensible, Random };

// Why the game could never earn money again (no table producing and no chips to exchange, or no
// exchanger, and too little money for what would change that); "" while it still can.
std::string StuckReason(engine::World& world);

// A step of the casino's progress (app/milestones.h) and the game time it was first seen, in
// seconds (-1: not yet).
struct AutoplayMilestone {
  const char* name;
  double at = -1;
};

class Autoplay {
 public:
  Autoplay(engine::World& world, uint64_t seed, AutoplayPolicy policy = AutoplayPolicy::Sensible);
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // The steps of Milestones(), in their order.
  const std::vector<AutoplayMilestone>& milestones() const { return milestones_; }
  // Called with each milestone as it is reached.
  std::function<void(const AutoplayMilestone&)> onMilestone;
  // What the bot is doing, for messages ("pay Casino/Hall/Tables/Roulette Two/Unlock Pad").
  std::string Doing() const;
  int roundsPlayed() const;

 private:
  void Frame();
  void Decide();
  void CheckMilestones();

  engine::World& world_;
  std::unique_ptr<autoplay::View> view_;
  std::unique_ptr<autoplay::Policy> policy_;
  std::unique_ptr<autoplay::Observation> seen_;  // kept: its lists are refilled each decision
  std::vector<AutoplayMilestone> milestones_;
  int64_t frame_ = 0, nextDecide_ = 0;
};

// Plays cl.minutes of game time headless as fast as it goes, with the progress line on err, then
// prints the milestones and the one-line summary. The exit code.
int RunAutoplayHeadless(GameContext& game, const CommandLine& cl, std::ostream& err);

// The progress line: "autoplay: 12:00 of 60:00 game time, 85x real time, 0:42 left". On a
// terminal one line rewritten with \r; otherwise a line every few game minutes.
class AutoplayProgress {
 public:
  AutoplayProgress(std::ostream& err, double totalSeconds, bool terminal);
  // Game time done so far; prints when due.
  void Update(double gameSeconds);
  void Finish(double gameSeconds);

 private:
  void Print(double gameSeconds, bool last);
  std::ostream& err_;
  double total_;
  bool terminal_;
  double wallStart_;
  double nextPrint_ = 0;
};

// One autoplay run of either host: the bot, its progress line and its milestone lines. The host
// steps the world and asks AfterFrame whether to go on.
class AutoplayRun {
 public:
  AutoplayRun(GameContext& game, const CommandLine& cl, std::ostream& err);
  ~AutoplayRun();
  // False once the game time asked for has been played.
  bool AfterFrame();
  // The closing lines: progress, rounds, what was not reached.
  void Finish();
  Autoplay& bot() { return *bot_; }
  // The random policy's verdict: why the game got stuck, "" while it never did.
  const std::string& stuck() const { return stuck_; }

 private:
  GameContext& game_;
  std::ostream& err_;
  double total_, start_;
  bool terminal_;
  std::unique_ptr<AutoplayProgress> progress_;
  std::unique_ptr<Autoplay> bot_;
  bool checkStuck_ = false;
  int64_t frames_ = 0;
  std::string stuck_;
};

}  // namespace app

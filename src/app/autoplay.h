#pragma once
// The autoplay bot: plays the real game like a sensible new player, through its own hands only
// (the stick and presses on widgets, player_hands.h), never by writing state. It reads what a
// player sees (balances, shown objects, labels, panels) to decide a few times a second: follow the
// tutorial's hint, pick up floor and table chips, exchange them, pay into the cheapest unlock or
// upgrade it can afford (standing on the pad until it is paid or the money is gone), play a table
// round now and then, collect the bar and restaurant, and save for the next thing.
//
// It hooks the world's input step, so the same bot runs headless (RunAutoplayHeadless) and in the
// window at normal speed. Its own random draws (bet sides) come from its own seeded source: the
// same seed plays the same game.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/player_hands.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace engine {
class World;
class Text;
class Button;
class BoxCollider;
}  // namespace engine

namespace app {

struct GameContext;
struct CommandLine;

// How the bot chooses. Sensible: as described above. Random (autoplay_random.cpp): whatever it can
// afford in random order, random stakes, panels left at random; it plays to test that no spending
// ever leaves a game that could not earn again.
enum class AutoplayPolicy { Sensible, Random };

// Why the game could never earn money again (no table producing and no chips to exchange, or no
// exchanger, and too little money for what would change that); "" while it still can.
std::string StuckReason(engine::World& world);

// A step of the casino's progress and the game time it was first seen, in seconds (-1: not yet).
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

  // table One, exchanger, lobby, dice room, card room, restaurant, horse room, car room, bar.
  const std::vector<AutoplayMilestone>& milestones() const { return milestones_; }
  // Called with each milestone as it is reached.
  std::function<void(const AutoplayMilestone&)> onMilestone;
  // What the bot is doing, for messages ("pay Casino/Hall/Tables/Roulette Two/Unlock Pad").
  std::string Doing() const;
  int roundsPlayed() const { return roundsPlayed_; }

 private:
  enum class Task {
    None,
    Tutorial,
    Pay,
    TableUpgrade,
    Collect,
    Exchange,
    Venue,
    FloorChip,
    Round,
    Idle,
    Shop
  };
  struct Pad {
    engine::ObjectRef object;
    std::vector<engine::CompRef<engine::Text>> labels;  // the floor labels that may show its price
    bool car = false;                                   // needs clothing level 2
  };
  struct Candidate {
    Task task = Task::None;
    engine::ObjectRef target;
    int price = 0;
    int machine = -1;  // index into machines_
  };

  void Frame();
  void Decide();
  void Steer();
  void CheckMilestones();
  bool HandleRoundPanel();
  bool HandlePanels();
  void HandleBetting();
  bool ContinueTask();
  void ChooseTask();
  // The random policy's choices (autoplay_random.cpp).
  void ChooseRandomTask();
  bool HandleRandomPanels();
  void HandleRandomBetting();
  bool StartTask(const Candidate& c, float reach);
  void EndTask(double blockFor = 0);
  bool Reachable(engine::Vec3 at, engine::Vec3 to);
  bool Detour();
  bool Blocked(const engine::ObjectRef& o) const;
  void Block(const engine::ObjectRef& o, double seconds);
  int PadPrice(const Pad& pad) const;  // -1: nothing to pay (MAX, no label)
  int MachineUpgradePrice(int machine, bool* time) const;
  engine::Object* TutorialTarget() const;
  bool Press(engine::Object* widget);
  double Now() const;
  engine::Vec3 PlayerAt() const;
  int Money() const;
  int Chips() const;

  engine::World& world_;
  std::mt19937_64 rng_;
  AutoplayPolicy policy_ = AutoplayPolicy::Sensible;
  engine::ObjectRef shop_;  // the shop spot
  int panelPresses_ = 0;    // presses on the open shop or upgrade panel (random policy)
  engine::ObjectRef player_;
  std::vector<Pad> pads_;
  std::vector<engine::ObjectRef> machines_;  // objects carrying a MachineBase
  std::vector<engine::ObjectRef> exchangers_, venues_, floorChips_;
  std::vector<engine::CompRef<engine::BoxCollider>> obstacles_;
  engine::ObjectRef upgradeClose_;  // the table upgrade panel's close button
  std::vector<engine::CompRef<engine::Button>> playButtons_;
  std::vector<AutoplayMilestone> milestones_;

  // The task under way.
  Task task_ = Task::None;
  Candidate current_;
  engine::Vec3 goal_{0.0f};
  // Points walked through before the goal: a step off a spot stood on (so it is entered again),
  // the corners round an obstacle the walk got stuck at.
  std::vector<engine::Vec3> vias_;
  int detours_ = 0;
  float reach_ = 0.3f;
  bool arrived_ = false;
  double taskStart_ = 0, arrivedAt_ = 0, lastProgress_ = 0;
  int upgradePresses_ = 0;
  int progressMoney_ = 0, progressChips_ = 0, progressPrice_ = 0, progressCoins_ = 0;
  engine::Vec3 stuckFrom_{0.0f};
  double stuckSince_ = 0;
  StickWalk walk_;
  struct BlockEntry {
    engine::ObjectRef object;
    double until;
  };
  std::vector<BlockEntry> blocked_;
  std::vector<Candidate> candidates_;

  // The betting panel.
  bool panelSeen_ = false;
  int stakesWanted_ = 0, stakesPlaced_ = 0, side_ = 0;
  bool leaveRound_ = false;  // random policy: close the round before it ends
  double nextPress_ = 0;
  double lastRoundEnd_ = -1000;
  int roundsPlayed_ = 0;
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

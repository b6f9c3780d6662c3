#pragma once
// The balance report (--report DIR): a recorder that watches a running game and, at the end,
// writes what a designer tunes the economy by: balance.csv (one row per game minute), balance.png
// and balance.svg (money and chips over game time with every unlock marked) and summary.txt
// (when each thing opened, against the progression targets).
//
// It only observes: it reads the store and the tables' objects and never writes the save, so a
// run with a report plays exactly as one without.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/scene.h"

class MachineBase;

namespace engine {
class World;
}

namespace app {

// Makes DIR (and its parents) when missing and checks that files can be written in it. False
// with a message naming DIR and what is wrong; nothing else is touched.
bool PrepareReportDir(const std::string& dir, std::string* error);

// What a designer aims for: the game time by which a sensible first-time player reaches a step
// (the steps of app/milestones.h).
struct ProgressTarget {
  std::string what;  // the unlock's name as the report writes it ("Dice room")
  double minutes;
};
const std::vector<ProgressTarget>& ProgressTargets();

// One thing that opened or rose during the run.
struct ReportEvent {
  enum class Kind { Area, Venue, Star, Exchanger, Table, Upgrade };
  Kind kind;
  double seconds;     // game time since the recorder started
  std::string name;   // "Dice room", "Roulette Two", "Star 3", "Luck level 2"
  std::string label;  // short, for the chart ("Dice room", "Roulette 2", "★3", "Luck 2")
};

// The state as the report counts it.
struct ReportState {
  int money = 0, chips = 0;
  int luck = 0, clothing = 0, moneyValue = 0, stars = 1;  // levels as the store holds them
  // lobby, dice room, card room, horse room, car room, restaurant, bar
  static constexpr int kAreas = 7;
  bool areas[kAreas] = {};
  int exchangers = 0;
  // roulette, dice, card, horse, car
  static constexpr int kFamilies = 5;
  int tables[kFamilies] = {};
  uint64_t tableOpen = 0;  // bit i: the recorder's table i (in scene order) is open
  int TableCount() const;
};

struct ReportRow {
  double seconds;
  ReportState state;
  int64_t lifetimeMoney, lifetimeChips;
};

class BalanceRecorder {
 public:
  // Starts watching: the state now is minute 0. The world must outlive the recorder.
  explicit BalanceRecorder(engine::World& world);
  ~BalanceRecorder();
  BalanceRecorder(const BalanceRecorder&) = delete;
  BalanceRecorder& operator=(const BalanceRecorder&) = delete;

  // Takes the last sample (unless the run ended on a minute) and stops watching.
  void Finish();
  // Finishes, then writes the four files into dir. False with a message naming the file that
  // could not be written (the others are still written). caption: one line for the chart and the
  // summary saying what was run ("autoplay, seed 1"); may be empty.
  bool Write(const std::string& dir, const std::string& caption, std::string* error);

  const std::vector<ReportRow>& rows() const { return rows_; }
  const std::vector<ReportEvent>& events() const { return events_; }
  // Money and chips every game second, for the chart.
  struct Point {
    double seconds;
    int money, chips;
  };
  const std::vector<Point>& series() const { return series_; }
  double seconds() const;

  std::string Csv() const;
  std::string SummaryText(const std::string& caption) const;

 private:
  struct Table {
    engine::CompRef<MachineBase> machine;
    int family;  // index into ReportState::tables
    std::string name;
  };
  void OnFrame();
  void Poll();
  void Checkpoint();  // money and chips: counts what was earned since the last look
  ReportState Read() const;
  void Compare(const ReportState& before, const ReportState& now);
  void AddRow(double seconds);

  engine::World& world_;
  double start_ = 0;  // world time when the recorder started
  std::vector<Table> tables_;
  std::vector<std::string> exchangerKeys_;
  ReportState last_;
  int seenMoney_ = 0, seenChips_ = 0;
  int64_t lifetimeMoney_ = 0, lifetimeChips_ = 0;
  int nextMinute_ = 1;
  double nextPoint_ = 1.0;
  bool finished_ = false;
  std::vector<ReportRow> rows_;
  std::vector<ReportEvent> events_;
  std::vector<Point> series_;
  std::vector<std::string> openAtStart_;
};

// m:ss of game time ("12:40"; "75:05" past the hour).
std::string ClockText(double seconds);

}  // namespace app

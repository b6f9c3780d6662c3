/*
 * Follows a run of the game and turns it into a table, a text summary and a chart. The constructor
 * takes a starting snapshot of the store, then a look each frame compares a fresh snapshot with
 * the last one and logs what opened or rose, while balance callbacks add gains to the lifetime
 * totals. Rows, chart points and events gather in memory until Write closes the recording through
 * Finish and puts the files into the folder. PrepareReportDir stands apart from the recorder and
 * checks that folder up front.
 */
#include "app/report/balance_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/milestones.h"
#include "app/report/balance_chart.h"
#include "machines/machine_base.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/world.h"
#include "progression/area_unlocks.h"
#include "progression/casino_star.h"
#include "state/currency.h"
#include "state/game_database.h"

namespace app {

namespace fs = std::filesystem;
using GD = GameDatabase;

namespace {

// Indexed like ReportState::areas. The names also serve as event names and as entries of
// openAtStart_, and SummaryText finds "Bar" by this exact text, so changing one here changes what
// its lookups match.
constexpr const char* kAreaNames[ReportState::kAreas] = {"Lobby",    "Dice room",  "Card room", "Horse room",
                                                         "Car room", "Restaurant", "Bar"};
// Same order as kAreaNames: the header takes its names from here and the rows take their flags
// from areas by position.
constexpr const char* kAreaColumns[ReportState::kAreas] = {
    "lobby", "dice_room", "card_room", "horse_room", "car_room", "restaurant", "bar"};
// Same order as the numbers FamilyIndex returns, which index ReportState::tables.
constexpr const char* kFamilyColumns[ReportState::kFamilies] = {"roulette_tables", "dice_tables",
                                                                "card_tables", "horse_tracks", "car_tracks"};
// Compare treats index kRestaurant and above as venues, so the venues must stay last among the
// areas.
constexpr int kRestaurant = 5, kBar = 6;
constexpr int kHorseRoom = 3, kCarRoom = 4;
constexpr int kHorseFamily = 3, kCarFamily = 4;
// In seconds. Keeps a frame that lands a rounding error short of a whole second or minute from
// missing it.
constexpr double kTolerance = 1e-6;

// Gives the slot in ReportState::tables, or -1 for a machine that belongs to no table family; the
// constructor leaves those out.
int FamilyIndex(MiniGameType t) {
  switch (t) {
    case MiniGameType::RolleteGame:
      return 0;
    case MiniGameType::DiceGame:
      return 1;
    case MiniGameType::CardGame:
      return 2;
    case MiniGameType::HorseGame:
      return kHorseFamily;
    case MiniGameType::RaceGame:
      return kCarFamily;
    case MiniGameType::None:
      break;
  }
  return -1;
}

// Outside 1 to 4 the word is empty, so the array is never read past its end.
const char* NumberWord(int n) {
  static const char* words[] = {"", "One", "Two", "Three", "Four"};
  return n >= 1 && n <= 4 ? words[n] : "";
}

// "Roulette Two" -> "Roulette 2": the chart's labels stay short.
std::string ShortName(std::string name) {
  static const std::pair<const char*, const char*> words[] = {
      {" One", " 1"}, {" Two", " 2"}, {" Three", " 3"}, {" Four", " 4"}};
  // Only a number word at the very end is replaced; a name with the word elsewhere comes back
  // unchanged.
  for (const auto& [w, d] : words) {
    size_t at = name.rfind(w);
    if (at != std::string::npos && at + std::char_traits<char>::length(w) == name.size())
      return name.substr(0, at) + d;
  }
  return name;
}

// Prints with at most the given decimals and drops idle zeros: with two decimals 1.50 gives "1.5"
// and 2.00 gives "2".
std::string Trimmed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // Zeros are stripped only behind a decimal point; without this test "10" printed with no
  // decimals would shrink to "1".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

// A new file renamed into place: the folder may be shared, and a link planted at the name is
// replaced, never written through.
bool WriteFile(const fs::path& path, const std::string& text, std::string* error) {
  std::string why;
  if (engine::WriteFileReplacing(path.string(), text, why)) return true;
  if (error) *error = "report: cannot write " + path.string() + ": it " + why;
  return false;
}

}  // namespace

int ReportState::TableCount() const {
  int n = 0;
  for (int t : tables) n += t;
  return n;
}

// Minutes and seconds, rounded to the nearest second before the split, so 59.6 gives "1:00" and
// not "0:60". Minutes don't roll over into hours: 3725 gives "62:05". Negative input counts as 0.
std::string ClockText(double seconds) {
  long s = std::lround(std::max(0.0, seconds));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

const std::vector<ProgressTarget>& ProgressTargets() {
  // The progression a sensible first-time player should roughly follow: the milestones, each
  // under the name of the event that marks it here.
  static const std::vector<ProgressTarget> targets = [] {
    std::vector<ProgressTarget> t;
    // SummaryText looks a target up by comparing this name with event names for equality, so it
    // must match one letter for letter, as in "Star 2" or "Dice room".
    for (const Milestone& m : Milestones()) t.push_back({m.reportName, m.targetMinutes});
    return t;
  }();
  return targets;
}

bool PrepareReportDir(const std::string& dir, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "--report: " + why;
    return false;
  };
  if (dir.empty()) return fail("needs a folder");
  std::error_code ec;
  fs::path p(dir);
  fs::file_status st = fs::status(p, ec);
  if (fs::exists(st)) {
    if (!fs::is_directory(st)) return fail("\"" + dir + "\" exists and is not a folder");
  } else {
    // Every existing parent must be a folder: "a/file/b" names the file.
    for (fs::path q = p.parent_path(); !q.empty(); q = q.parent_path()) {
      fs::file_status qs = fs::status(q, ec);
      if (fs::exists(qs)) {
        if (!fs::is_directory(qs))
          return fail("cannot make \"" + dir + "\": \"" + q.string() + "\" is not a folder");
        // The nearest parent that exists settles it, since whatever lies above a folder is a
        // folder too.
        break;
      }
      // A root is its own parent, so without this stop the walk would never end.
      if (q == q.parent_path()) break;
    }
    // A false result alone may just mean there was nothing left to make; only ec tells a real
    // failure.
    if (!fs::create_directories(p, ec) && ec) return fail("cannot make \"" + dir + "\": " + ec.message());
  }
  // A folder we cannot write in fails now, not after an hour of play.
  // The probe is a fresh file under a new name, so nothing already in the folder is opened.
  std::string why;
  if (!engine::CanWriteInDir(dir, why)) return fail("cannot write in \"" + dir + "\" (" + why + ")");
  return true;
}

// The order matters: Read needs exchangerKeys_ and tables_ filled, and AddRow and the first chart
// point copy last_ and the lifetime totals. The callbacks are hooked up last, when there is a full
// starting state to compare with.
BalanceRecorder::BalanceRecorder(engine::World& world) : world_(world) {
  start_ = world_.time().time;
  for (int n = 1; n <= 2; ++n)
    exchangerKeys_.push_back(engine::Format(ExchangerUnlock::EXCHANGER_CURRENT_UNLOCKED, n));
  for (MachineBase* m : world_.FindAll<MachineBase>(true)) {
    int family = FamilyIndex(m->family());
    // Sixty-four tables are far more than the casino has; more would go uncounted.
    if (family < 0 || tables_.size() >= 64) continue;
    // The position in tables_ is also the table's bit in ReportState::tableOpen, so the list must
    // not be reordered or shortened once Read has run.
    tables_.push_back({engine::CompRef<MachineBase>(m), family, m->gameObject().name()});
  }
  last_ = Read();
  seenMoney_ = last_.money;
  seenChips_ = last_.chips;
  // What a continued save already holds counts as earned before the run.
  lifetimeMoney_ = last_.money;
  lifetimeChips_ = last_.chips;
  // Compare only logs changes, so an area already open never gets an event; this list lets the
  // summary tell it from one that was not reached.
  for (int i = 0; i < ReportState::kAreas; ++i)
    if (last_.areas[i]) openAtStart_.push_back(kAreaNames[i]);
  AddRow(0);
  series_.push_back({0, last_.money, last_.chips});
  world_.onRender.Subscribe(this, "BalanceRecorder", [this] { OnFrame(); });
  // Every change of the balances goes through these; watching them keeps the lifetime totals
  // exact when money comes and goes within one frame.
  Currency::RefreshCurrency.Subscribe(this, "BalanceRecorder", [this](int, int) { Checkpoint(); });
  Currency::RefreshChips.Subscribe(this, "BalanceRecorder", [this](int, int) { Checkpoint(); });
}

// The callbacks hold this object's address, so they must be gone before it is. Finish has already
// dropped the render one when finished_ is set, but the currency ones last until here, which is
// why Checkpoint tests finished_ itself.
BalanceRecorder::~BalanceRecorder() {
  if (!finished_) world_.onRender.Unsubscribe(this, "BalanceRecorder");
  Currency::RefreshCurrency.Unsubscribe(this, "BalanceRecorder");
  Currency::RefreshChips.Unsubscribe(this, "BalanceRecorder");
}

double BalanceRecorder::seconds() const {
  return world_.time().time - start_;
}

// Builds a snapshot from the store and the live machines without changing the recorder. Areas are
// filled before tables, because the track tests further down look at the room flags.
ReportState BalanceRecorder::Read() const {
  const engine::KvStore& s = world_.store();
  ReportState r;
  r.money = GD::StoredAmount(s, GD::ID_CURRENCY_CURRENT);
  r.chips = GD::StoredAmount(s, GD::ID_CURRENCY_CHIPS_CURRENT);
  r.luck = GD::StoredIn(s, GD::DATA_LUCKFACTORLEVEL_VALUE, 0, 0, GD::kLevelCap);
  r.clothing = GD::StoredIn(s, GD::DATA_CLOTHINGLEVEL_VALUE, 0, 0, GD::kLevelCap);
  r.moneyValue = GD::StoredIn(s, GD::DATA_MONEYFACTORLEVEL_VALUE, 0, 0, GD::kLevelCap);
  r.stars = GD::StoredIn(s, GD::DATA_CASINOSTARLEVELINT_VALUE, 1, 1, GD::kLevelCap);
  r.areas[0] = s.GetInt(GD::MINIGAME_LOBBY_UNLOCKED) == 1;
  r.areas[1] = s.GetInt(GD::MINIGAME_DICE_UNLOCKED) == 1;
  r.areas[2] = s.GetInt(GD::MINIGAME_CARD_UNLOCKED) == 1;
  r.areas[kHorseRoom] = s.GetInt(GD::MINIGAME_HORSE_UNLOCKED) == 1;
  r.areas[kCarRoom] = s.GetInt(GD::MINIGAME_CAR_UNLOCKED) == 1;
  // The venues open with the stars, as the casino star shows them.
  r.areas[kRestaurant] = r.stars >= CasinoStar::kRestaurentStars;
  r.areas[kBar] = r.stars >= CasinoStar::kBarStars;
  for (const std::string& key : exchangerKeys_)
    if (s.GetInt(key) == 1) ++r.exchangers;
  for (size_t i = 0; i < tables_.size(); ++i) {
    const Table& t = tables_[i];
    MachineBase* m = t.machine.get();
    // A machine that is gone or still locked adds neither to the counts nor to the bits.
    if (!m || !m->hasUnlockedMachine) continue;
    // A track stands ready from the start but makes chips only once its room is open.
    if (t.family == kHorseFamily && !r.areas[kHorseRoom]) continue;
    if (t.family == kCarFamily && !r.areas[kCarRoom]) continue;
    ++r.tables[t.family];
    // The 64-bit one is needed: shifting a plain int would break down for the higher table
    // positions.
    r.tableOpen |= uint64_t{1} << i;
  }
  return r;
}

// Adds rises to the lifetime totals and ignores falls. Money going 100, 150, 120, 130 adds 50,
// nothing, then 10, so 60 was earned though the balance rose by only 30.
void BalanceRecorder::Checkpoint() {
  if (finished_) return;
  const engine::KvStore& s = world_.store();
  // Read as the game reads them: a damaged save's negative balance is 0 here too.
  int money = GD::StoredAmount(s, GD::ID_CURRENCY_CURRENT);
  int chips = GD::StoredAmount(s, GD::ID_CURRENCY_CHIPS_CURRENT);
  if (money > seenMoney_) lifetimeMoney_ += money - seenMoney_;
  if (chips > seenChips_) lifetimeChips_ += chips - seenChips_;
  // Updated after a fall as well, or money earned back after spending would not count until it
  // passed the old peak.
  seenMoney_ = money;
  seenChips_ = chips;
}

void BalanceRecorder::OnFrame() {
  if (finished_) return;
  // A look every frame is a few map lookups: cheap, and every unlock gets its own frame's time.
  Poll();
  double t = seconds();
  // Catches up after a long frame: with nextPoint_ at 5 and t at 7.3 it adds three points, all at
  // 7.3 with the same balances, and the next is due at 8.
  while (t + kTolerance >= nextPoint_) {
    series_.push_back({t, last_.money, last_.chips});
    nextPoint_ += 1.0;
  }
  // Rows carry the even minute, not the frame's own time, though the state in them is this
  // frame's. A frame that crosses two minutes gives two rows with equal contents.
  while (t + kTolerance >= nextMinute_ * 60.0) {
    AddRow(nextMinute_ * 60.0);
    ++nextMinute_;
  }
}

// last_ is replaced only after Compare has used it as the older side, so a change is logged once.
// OnFrame and Finish call this before they store rows or points, which are taken from last_.
void BalanceRecorder::Poll() {
  Checkpoint();
  ReportState now = Read();
  Compare(last_, now);
  last_ = now;
}

// Logs what b has and a lacks, all at the present time. Nothing is logged for a fall or a closing.
// The full name goes to the summary and its lookups, the label is the short form.
void BalanceRecorder::Compare(const ReportState& a, const ReportState& b) {
  double t = seconds();
  auto add = [&](ReportEvent::Kind k, std::string name, std::string label) {
    events_.push_back({k, t, std::move(name), std::move(label)});
  };
  // Stars first: the venue a star opens follows it.
  for (int s = a.stars + 1; s <= b.stars; ++s)
    add(ReportEvent::Kind::Star, "Star " + std::to_string(s), "Star " + std::to_string(s));
  for (int i = 0; i < ReportState::kAreas; ++i)
    if (!a.areas[i] && b.areas[i])
      add(i >= kRestaurant ? ReportEvent::Kind::Venue : ReportEvent::Kind::Area, kAreaNames[i],
          kAreaNames[i]);
  for (int n = a.exchangers + 1; n <= b.exchangers; ++n)
    add(ReportEvent::Kind::Exchanger, std::string("Exchanger ") + NumberWord(n),
        "Exchanger " + std::to_string(n));
  for (size_t i = 0; i < tables_.size(); ++i)
    if (uint64_t bit = uint64_t{1} << i; (b.tableOpen & bit) && !(a.tableOpen & bit))
      add(ReportEvent::Kind::Table, tables_[i].name, ShortName(tables_[i].name));
  // One event per level gained, so a jump from 1 to 3 within one frame logs levels 2 and 3 at the
  // same time; an unchanged or lower level logs nothing.
  auto upgrades = [&](int from, int to, const char* name, const char* label) {
    for (int l = from + 1; l <= to; ++l)
      add(ReportEvent::Kind::Upgrade, std::string(name) + " level " + std::to_string(l),
          std::string(label) + " " + std::to_string(l));
  };
  upgrades(a.luck, b.luck, "Luck", "Luck");
  upgrades(a.clothing, b.clothing, "Clothing", "Outfit");
  upgrades(a.moneyValue, b.moneyValue, "Money value", "Value");
}

// Stores last_ as it stands, so the caller must have refreshed it first.
void BalanceRecorder::AddRow(double seconds) {
  rows_.push_back({seconds, last_, lifetimeMoney_, lifetimeChips_});
}

// Takes a last look and closes the recording; a second call does nothing. finished_ must be set
// after Poll, since Checkpoint ignores calls once it is set and the last gains would be lost.
void BalanceRecorder::Finish() {
  if (finished_) return;
  Poll();
  double t = seconds();
  // Skips the closing row when the run ends right on a minute that OnFrame has just stored. The
  // constructor's row at 0 means rows_ is never empty here.
  if (t - rows_.back().seconds > kTolerance) AddRow(t);
  if (t - series_.back().seconds > kTolerance) series_.push_back({t, last_.money, last_.chips});
  world_.onRender.Unsubscribe(this, "BalanceRecorder");
  finished_ = true;
}

// One line per row, its values in the order of the header built first. A new column has to go into
// the same place in both.
std::string BalanceRecorder::Csv() const {
  std::string s =
      "minute,money,chips,lifetime_money,lifetime_chips,luck_level,clothing_level,money_value_level,"
      "casino_stars";
  for (const char* c : kAreaColumns) s += std::string(",") + c;
  s += ",exchangers,tables";
  for (const char* c : kFamilyColumns) s += std::string(",") + c;
  s += "\n";
  for (const ReportRow& r : rows_) {
    const ReportState& st = r.state;
    // Minutes with up to two decimals: a run that ends at 90 seconds closes with "1.5".
    s += Trimmed(r.seconds / 60.0, 2);
    // The values differ in type, so the narrower ones are widened to share one list.
    for (int64_t v : {int64_t{st.money}, int64_t{st.chips}, r.lifetimeMoney, r.lifetimeChips,
                      int64_t{st.luck}, int64_t{st.clothing}, int64_t{st.moneyValue}, int64_t{st.stars}})
      s += "," + std::to_string(v);
    for (bool a : st.areas) s += a ? ",1" : ",0";
    s += "," + std::to_string(st.exchangers) + "," + std::to_string(st.TableCount());
    for (int t : st.tables) s += "," + std::to_string(t);
    s += "\n";
  }
  return s;
}

// Builds the text from the stored rows and events alone, so the run's length and final state are
// those of the last row; Write calls Finish first to make that row current.
std::string BalanceRecorder::SummaryText(const std::string& caption) const {
  std::ostringstream o;
  double end = rows_.empty() ? 0 : rows_.back().seconds;
  o << "Balance report: " << ClockText(end) << " of game time";
  if (!caption.empty()) o << " (" << caption << ")";
  o << ".\n";
  if (!openAtStart_.empty()) {
    o << "Open when the run started:";
    for (size_t i = 0; i < openAtStart_.size(); ++i) o << (i ? ", " : " ") << openAtStart_[i];
    o << ".\n";
  }

  o << "\nIn order:\n";
  if (events_.empty()) o << "  nothing opened or rose\n";
  for (const ReportEvent& e : events_) {
    const char* verb = e.kind == ReportEvent::Kind::Star      ? " reached at "
                       : e.kind == ReportEvent::Kind::Upgrade ? " bought at "
                                                              : " opened at ";
    o << "  " << e.name << verb << ClockText(e.seconds) << "\n";
  }

  // The first event of that exact name wins. Events are never timed below 0, so -1 can stand for
  // "did not happen".
  auto firstTime = [&](const std::string& name) -> double {
    for (const ReportEvent& e : events_)
      if (e.name == name) return e.seconds;
    return -1;
  };
  // Only area names are ever in this list, so a target named after a star, table or upgrade can't
  // match it.
  auto openedBefore = [&](const std::string& name) {
    return std::find(openAtStart_.begin(), openAtStart_.end(), name) != openAtStart_.end();
  };

  const ReportState& st = rows_.empty() ? last_ : rows_.back().state;
  o << "\nStars:\n";
  if (std::none_of(events_.begin(), events_.end(),
                   [](const ReportEvent& e) { return e.kind == ReportEvent::Kind::Star; }))
    o << "  still " << st.stars << (st.stars == 1 ? " star" : " stars") << "\n";
  for (const ReportEvent& e : events_)
    if (e.kind == ReportEvent::Kind::Star) o << "  " << e.name << " after " << ClockText(e.seconds) << "\n";
  double bar = firstTime("Bar");
  o << "  Bar: "
    << (bar >= 0              ? "opened after " + ClockText(bar)
        : openedBefore("Bar") ? std::string("open from the start")
                              : "not reached in " + ClockText(end))
    << "\n";

  const ReportRow* lastRow = rows_.empty() ? nullptr : &rows_.back();
  o << "\nAt the end:\n";
  o << "  money " << st.money << ", chips " << st.chips;
  if (lastRow)
    o << "; earned in all: money " << lastRow->lifetimeMoney << ", chips " << lastRow->lifetimeChips;
  o << "\n";
  o << "  luck level " << st.luck << ", clothing level " << st.clothing << ", money value level "
    << st.moneyValue << ", casino stars " << st.stars << "\n";
  o << "  areas open:";
  // Counts the areas printed so far: the first gets a space before it, later ones a comma, and 0
  // at the end means none was open.
  int open = 0;
  for (int i = 0; i < ReportState::kAreas; ++i)
    if (st.areas[i]) o << (open++ ? ", " : " ") << kAreaNames[i];
  if (!open) o << " none";
  o << "\n  exchangers " << st.exchangers << ", tables " << st.TableCount() << " (roulette " << st.tables[0]
    << ", dice " << st.tables[1] << ", card " << st.tables[2] << ", horse " << st.tables[3] << ", car "
    << st.tables[4] << ")\n";

  o << "\nAgainst the targets:\n";
  // prevStep stays -1 until a target has been reached, so the first step has nothing to be
  // compared with.
  double prevReached = 0, prevStep = -1;
  std::string growing;
  for (const ProgressTarget& t : ProgressTargets()) {
    char line[160];
    double target = t.minutes * 60.0;
    double at = firstTime(t.what);
    std::string verdict;
    if (at >= 0) {
      double diff = at - target;
      // Within a tenth of the target (at least 15 s) counts as on time.
      double slack = std::max(15.0, target * 0.1);
      verdict = std::fabs(diff) <= slack ? "on time"
                : diff < 0               ? ClockText(-diff) + " early"
                                         : ClockText(diff) + " late";
      // Time since the previous target that was reached in this run; the others are passed over.
      // Targets met at 2:00, 5:00 and 7:00 give steps of 120, 180 and 120 s, so the third is named
      // as shorter.
      double step = at - prevReached;
      if (prevStep >= 0 && step < prevStep) growing += (growing.empty() ? "" : ", ") + t.what;
      prevStep = step;
      prevReached = at;
    } else if (openedBefore(t.what)) {
      verdict = "open from the start";
    } else {
      // Only a run that lasted at least as long as the target can call it late; a shorter one
      // leaves it undecided.
      verdict = end >= target ? "not reached: late" : "not reached in this run";
    }
    std::snprintf(line, sizeof line, "  %-14s target %6s  reached %6s  %s\n", t.what.c_str(),
                  ClockText(target).c_str(), at >= 0 ? ClockText(at).c_str() : "-", verdict.c_str());
    o << line;
  }
  // The design wants each step to take a little longer than the last.
  if (!growing.empty()) o << "  shorter than the step before: " << growing << "\n";
  return o.str();
}

// Ends the recording, then tries each output even if an earlier one failed, so one bad file
// doesn't cost the rest. The result is false if any failed, and error gets the first message only.
bool BalanceRecorder::Write(const std::string& dir, const std::string& caption, std::string* error) {
  Finish();
  fs::path d(dir);
  // The folder was checked at the start; made again should it have gone during the run.
  std::error_code ec;
  // The result is not looked at: if the folder can't be made, the writes below fail and name their
  // files.
  fs::create_directories(d, ec);
  std::string first, why;
  auto note = [&](const std::string& e) {
    if (first.empty()) first = e;
  };
  if (!WriteFile(d / "balance.csv", Csv(), &why)) note(why);
  if (!WriteFile(d / "summary.txt", SummaryText(caption), &why)) note(why);
  if (!WriteBalanceChart(*this, caption, (d / "balance.png").string(), (d / "balance.svg").string(), &why))
    note(why);
  if (!first.empty() && error) *error = first;
  return first.empty();
}

}  // namespace app

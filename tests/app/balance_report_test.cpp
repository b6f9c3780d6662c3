// The balance report on the shipped casino: a player buys roulette One on its pad and plays on
// past a game minute; the four files must be what a designer's tools read.
#include "app/report/balance_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/services.h"
#include "app/game_context.h"
#include "app/report/balance_chart.h"
#include "app/scenario.h"
#include "machines/machine_base.h"

namespace {

namespace fs = std::filesystem;

struct BalanceReport : ::testing::Test {
  void SetUp() override {
    analytics::SetServices({});
    dir = fs::path(::testing::TempDir()) / ("casino_report_" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    analytics::SetServices({});
  }
  fs::path dir;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  for (std::string part; std::getline(ss, part, sep);) out.push_back(part);
  return out;
}

uint32_t BigEndian(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

TEST_F(BalanceReport, FilesAreWellFormedAndNameTheUnlockThatHappened) {
  app::GameContext game;
  app::BalanceRecorder rec(*game.world);
  std::ostringstream out, err;
  app::ScenarioRunner runner(game, out, err);
  ASSERT_EQ(runner.RunText("walkto tag:MachineUnlock frames=600 radius=0.3\nseconds 2\n"
                           "expect MINIGAME_MACHINE_ROLLETE_UNLOCKED_1 1\n",
                           "buy.txt"),
            0)
      << err.str();
  // Past the first game minute and a little more; nothing here needs small steps.
  game.world->SetFrameDelta(0.5f);
  game.RunSeconds(62);
  ASSERT_TRUE(app::PrepareReportDir(dir.string(), nullptr));
  std::string error;
  ASSERT_TRUE(rec.Write(dir.string(), "test", &error)) << error;

  // CSV: the header, then minutes 0 and 1 and the end, each row as wide as the header, numbers only.
  std::vector<std::string> lines = Split(ReadAll(dir / "balance.csv"), '\n');
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "minute,money,chips,lifetime_money,lifetime_chips,luck_level,clothing_level,money_value_level,"
            "casino_stars,lobby,dice_room,card_room,horse_room,car_room,restaurant,bar,exchangers,tables,"
            "roulette_tables,dice_tables,card_tables,horse_tracks,car_tracks");
  size_t columns = Split(lines[0], ',').size();
  const std::regex number("-?[0-9]+(\\.[0-9]+)?");
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> cells = Split(lines[i], ',');
    ASSERT_EQ(cells.size(), columns) << lines[i];
    for (const auto& c : cells) EXPECT_TRUE(std::regex_match(c, number)) << lines[i];
  }
  EXPECT_EQ(Split(lines[1], ',')[0], "0");
  EXPECT_EQ(Split(lines[2], ',')[0], "1");
  // Roulette One is counted from minute 1 on; lifetime money never falls below what is held.
  std::vector<std::string> minute1 = Split(lines[2], ',');
  EXPECT_EQ(minute1[17], "1");  // tables
  EXPECT_EQ(minute1[18], "1");  // roulette_tables
  EXPECT_GE(std::stoi(minute1[3]), std::stoi(minute1[1]));

  // PNG: the signature and the chart's size in its header.
  std::string png = ReadAll(dir / "balance.png");
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian(png, 16), static_cast<uint32_t>(app::kChartWidth));
  EXPECT_EQ(BigEndian(png, 20), static_cast<uint32_t>(app::kChartHeight));
  std::string svg = ReadAll(dir / "balance.svg");
  EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
  EXPECT_NE(svg.find(">Roulette 1</text>"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);

  // The summary: the unlock with its time, and its comparison with the target.
  std::string summary = ReadAll(dir / "summary.txt");
  EXPECT_TRUE(std::regex_search(summary, std::regex("\n  Roulette One opened at 0:[0-5][0-9]\n"))) << summary;
  EXPECT_TRUE(std::regex_search(summary, std::regex("Roulette One +target +1:00 +reached +0:[0-5][0-9] +"
                                                    "(on time|0:[0-5][0-9] early)\n")))
      << summary;
  EXPECT_NE(summary.find("Lobby          target   5:00  reached      -  not reached in this run"),
            std::string::npos)
      << summary;
  EXPECT_FALSE(fs::exists(dir / ".balance-report-probe"));
}

// Tables are bought in any order: each opening names its own table.
TEST_F(BalanceReport, EachTableOpeningNamesItsTable) {
  app::GameContext game;
  app::BalanceRecorder rec(*game.world);
  game.RunFrames(2);
  for (const char* name : {"Roulette Three", "Roulette Two"}) {
    auto* m = game.Find(std::string("Casino/Hall/Tables/") + name)->GetComponent<MachineBase>();
    ASSERT_NE(m, nullptr) << name;
    m->hasUnlockedMachine = true;
    game.RunFrames(1);
  }
  rec.Finish();
  std::vector<std::string> names;
  for (const auto& e : rec.events())
    if (e.kind == app::ReportEvent::Kind::Table) names.push_back(e.name + " / " + e.label);
  EXPECT_EQ(names, (std::vector<std::string>{"Roulette Three / Roulette 3", "Roulette Two / Roulette 2"}));
  EXPECT_EQ(rec.rows().back().state.tables[0], 2);
}

TEST_F(BalanceReport, AFolderThatCannotBeWrittenIsRefusedByName) {
  fs::create_directories(dir);
  std::ofstream(dir / "file") << "x";
  struct Case {
    std::string path, says;
  };
  const Case cases[] = {
      {(dir / "file").string(), "\"" + (dir / "file").string() + "\" exists and is not a folder"},
      {(dir / "file" / "sub").string(), "\"" + (dir / "file").string() + "\" is not a folder"},
      {"", "needs a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(app::PrepareReportDir(c.path, &error));
    EXPECT_NE(error.find("--report: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // The file is left as it was; a new nested folder is made.
  EXPECT_EQ(ReadAll(dir / "file"), "x");
  EXPECT_TRUE(app::PrepareReportDir((dir / "a" / "b").string(), nullptr));
  EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
}

// The report folder may be shared: links planted under the report's names (and the old probe's)
// are replaced or left alone, and what they point at is never written.
TEST_F(BalanceReport, PlantedLinksInTheFolderAreNeverWrittenThrough) {
  fs::create_directories(dir);
  fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "precious";
  const char* names[] = {"summary.txt", "balance.csv", "balance.png", "balance.svg", ".balance-report-probe"};
  for (const char* n : names) fs::create_symlink(victim, dir / n);
  app::GameContext game;
  app::BalanceRecorder rec(*game.world);
  game.RunFrames(2);
  std::string error;
  ASSERT_TRUE(app::PrepareReportDir(dir.string(), &error)) << error;
  ASSERT_TRUE(rec.Write(dir.string(), "test", &error)) << error;
  EXPECT_EQ(ReadAll(victim), "precious");
  for (const char* n : {"summary.txt", "balance.csv", "balance.png", "balance.svg"}) {
    EXPECT_FALSE(fs::is_symlink(dir / n)) << n;
    EXPECT_GT(fs::file_size(dir / n), 0u) << n;
  }
  EXPECT_TRUE(fs::is_symlink(dir / ".balance-report-probe")) << "the probe opens no existing name";
  // Nothing half-written is left beside them.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

}  // namespace

// Play test: a round at roulette One in the shipped casino sounds like one. The wheel starts as
// the table starts showing the round, the result sound (win jingle or loss) comes on the frame
// the result panel shows, and the sound switch silences both.
#include <gtest/gtest.h>

#include <algorithm>

#include "analytics/firebase_handler.h"
#include "analytics/services.h"
#include "app/game_context.h"
#include "minigames/mini_game_manager.h"
#include "minigames/mini_game_ui.h"
#include "platform/audio.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player_joystick_controller.h"
#include "state/game_database.h"

namespace {

struct RoundSounds : ::testing::Test {
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override {
    analytics::SetServices({});
    FirebaseHandler::isInit = false;
  }
};

struct Heard {
  int64_t wheelFrame = -1;
  int wheels = 0, wins = 0, losses = 0;
  int64_t resultFrame = -1;
  int64_t panelFrame = -1;  // the first frame the player sees the result panel
  bool panelSaysWin = false;
};

Heard PlayOneRound(bool audio) {
  app::GameOptions o;
  o.store = engine::MakeMemoryStore();
  o.store->SetInt("MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1);
  o.store->SetInt("ID_CURRENCY_CHIPS_CURRENT", 100);
  o.store->SetString(GameDatabase::ID_AUDIO_STATUS, audio ? "true" : "false");
  app::GameContext game(std::move(o));
  game.RunFrames(2);
  MiniGameUI* ui = MiniGameUI::Instance;
  auto* player = game.Find("Player")->GetComponent<PlayerJoyStickController>();
  game.Find("Player")->SetPosition(game.Find("Casino/Hall/Tables/Roulette One/PlayPoint")->position());
  EXPECT_TRUE(game.RunUntil([&] { return !player->isPlayerPlay; }, 60));
  EXPECT_TRUE(ui->Casino_RedButton->Press());
  Heard h;
  engine::Object* result = ui->WinLosePanel.get();
  EXPECT_NE(result, nullptr);
  for (int f = 0; f < 60 * 20 && h.panelFrame < 0; ++f) {
    game.RunFrames(1);
    if (result && result->activeInHierarchy()) {
      h.panelFrame = game.frame();
      h.panelSaysWin = ui->TMP_YouWinLose->text == "You Win";
    }
  }
  for (const auto& e : engine::Sounds(*game.world).Events()) {
    if (e.kind != engine::SoundEvent::Kind::OneShot) continue;
    if (e.clip == engine::clips::WheelSpin) {
      ++h.wheels;
      h.wheelFrame = e.frame;
    }
    if (e.clip == engine::clips::RoundWin) ++h.wins, h.resultFrame = e.frame;
    if (e.clip == engine::clips::RoundLoss) ++h.losses, h.resultFrame = e.frame;
  }
  return h;
}

TEST_F(RoundSounds, TheWheelSpinsThenTheResultSoundsWithThePanel) {
  Heard h = PlayOneRound(true);
  ASSERT_GT(h.panelFrame, 0) << "the round never showed its result";
  EXPECT_EQ(h.wheels, 1);
  // The wheel sound begins with the round, seconds before the result.
  EXPECT_GT(h.panelFrame - h.wheelFrame, 60);
  EXPECT_EQ(h.wins + h.losses, 1);
  EXPECT_EQ(h.wins, h.panelSaysWin ? 1 : 0);
  EXPECT_EQ(h.resultFrame, h.panelFrame);
}

TEST_F(RoundSounds, TheSoundSwitchSilencesTheRound) {
  Heard h = PlayOneRound(false);
  ASSERT_GT(h.panelFrame, 0);
  EXPECT_EQ(h.wheels + h.wins + h.losses, 0);
}

}  // namespace

// What a player sees of the shipped casino's pads, doors and pop-ups: nothing shows that the
// game's rules would hide, nothing covers the counters, and doors give way to whoever comes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analytics/services.h"
#include "app/game_context.h"
#include "machines/payable_machine.h"
#include "platform/camera.h"
#include "platform/look.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "progression/area_unlocks.h"
#include "state/game_database.h"
#include "ui/camera_handler.h"

namespace {

using engine::Object;
using engine::Vec3;

struct ShippedLooks : ::testing::Test {
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override { analytics::SetServices({}); }
  std::unique_ptr<app::GameContext> Start(const std::vector<std::pair<std::string, int>>& saved = {}) {
    auto store = engine::MakeMemoryStore();
    for (const auto& [k, v] : saved) store->SetInt(k, v);
    app::GameOptions o;
    o.store = std::move(store);
    return std::make_unique<app::GameContext>(std::move(o));
  }
};

// Asks for the state in the hierarchy, so an object under a hidden parent counts as hidden. A
// missing path also returns false, but it records a failure first; otherwise a misspelt path would
// satisfy every check that something is hidden.
bool Shown(app::GameContext& g, const std::string& path) {
  Object* o = g.Find(path);
  EXPECT_NE(o, nullptr) << path;
  return o && o->activeInHierarchy();
}

TEST_F(ShippedLooks, TheExchangerPadStaysHiddenFromTheFirstFrameUntilItsTutorialStep) {
  auto game = Start();
  for (int frame = 0; frame < 12; ++frame) {
    // Checked before the frame runs, so the first pass sees the scene exactly as construction left
    // it, and a pad that flashes up for a single frame is caught.
    EXPECT_FALSE(Shown(*game, "Casino/Hall/Exchanger One/Pad")) << "frame " << frame;
    game->RunFrames(1);
  }
  // At its step (a save that has reached it) it shows, as before.
  auto reached = Start({{"IS_FIRST_TIME", 1}, {"ExchangeComing", 1}});
  reached->RunFrames(12);
  EXPECT_TRUE(Shown(*reached, "Casino/Hall/Exchanger One/Pad"));
}

// Each pop-up hangs right under the counter it names, within that counter's width, and covers
// neither counter nor the star pill (which would read as the stars' label).
TEST_F(ShippedLooks, TheTutorialPopUpsHangRightUnderTheCountersTheyName) {
  auto game = Start();
  game->RunFrames(2);
  auto rect = [&](const char* path) {
    Object* o = game->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o->GetComponent<engine::RectTransform>()->ScreenRect();
  };
  auto overlap = [](engine::Rect a, engine::Rect b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  };
  ASSERT_TRUE(Shown(*game, "UI/Tutorial/Chips PopUp"));
  ASSERT_TRUE(Shown(*game, "UI/Tutorial/Money PopUp"));
  const std::pair<const char*, const char*> named[] = {
      {"UI/Tutorial/Chips PopUp", "UI/Gameplay Canvas/Top Bar/Chips"},
      {"UI/Tutorial/Money PopUp", "UI/Gameplay Canvas/Top Bar/Money"}};
  for (const auto& [popUp, counter] : named) {
    engine::Rect p = rect(popUp), c = rect(counter);
    for (const char* other :
         {"UI/Gameplay Canvas/Stars", "UI/Gameplay Canvas/Top Bar/Chips", "UI/Gameplay Canvas/Top Bar/Money"})
      EXPECT_FALSE(overlap(p, rect(other))) << popUp << " covers " << other;
    EXPECT_GE(p.min.x, c.min.x) << popUp;
    EXPECT_LE(p.max.x, c.max.x) << popUp;
    EXPECT_LE(p.max.y, c.min.y + 1.0f) << popUp << " is not under " << counter;
    EXPECT_GT(p.max.y, c.min.y - 0.1f * c.height()) << popUp << " hangs too far below " << counter;
  }
  // A returning player who finished the tutorial sees neither.
  auto done = Start({{"IS_FIRST_TIME", 1}, {"Tutorial_Data", 1}});
  done->RunFrames(2);
  EXPECT_FALSE(Shown(*done, "UI/Tutorial/Chips PopUp"));
  EXPECT_FALSE(Shown(*done, "UI/Tutorial/Money PopUp"));
}

TEST_F(ShippedLooks, UpgradeSpotsShowOnlyOnOpenTables) {
  auto game = Start();
  game->RunFrames(2);
  std::vector<PayableMachine*> tables = game->world->FindAll<PayableMachine>(true);
  ASSERT_GE(tables.size(), 12u);
  int locked = 0;
  for (PayableMachine* m : tables) {
    // The spot's own flag is compared, not its state in the hierarchy, so a hidden parent cannot
    // make a wrongly enabled spot look right.
    Object* spot = m->gameObject().Find("Upgrade Spot");
    ASSERT_NE(spot, nullptr) << m->gameObject().Path();
    EXPECT_EQ(spot->activeSelf(), m->hasUnlockedMachine) << m->gameObject().Path();
    locked += m->hasUnlockedMachine ? 0 : 1;
  }
  // At least one table has to start locked, or the loop above would never have tested the hidden
  // case.
  ASSERT_GT(locked, 0);
  // Bought, a table shows its spot at once.
  GameDatabase::SetCurrentBalance(5000);
  PayableMachine* one = game->Find("Casino/Hall/Tables/Roulette One")->GetComponent<PayableMachine>();
  ASSERT_FALSE(one->hasUnlockedMachine);
  // Pays in steps of 100 until the table opens. A payment that returns 0 or less also ends the
  // loop, so running out of money cannot hang the test; the assertion after it tells the two
  // endings apart.
  while (!one->hasUnlockedMachine && one->UnlockWithMoney(100) > 0) {
  }
  ASSERT_TRUE(one->hasUnlockedMachine);
  // No frame runs between the last payment and this check, so the spot has to appear within the
  // unlocking call itself.
  EXPECT_TRUE(Shown(*game, "Casino/Hall/Tables/Roulette One/Upgrade Spot"));
}

TEST_F(ShippedLooks, TheLobbysDicePadGoesWhenTheDiceRoomIsPaidAndStaysGoneAfterARestart) {
  const std::vector<std::pair<std::string, int>> lobbyOpen = {
      {"IS_FIRST_TIME", 1}, {"MINIGAME_LOBBY_UNLOCKED", 1}, {"LOBBY_CURRENT_VALUE", 1000}, {"abcd", 1}};
  const std::string pad = "Casino/Lobby/Lobby/Next Pads/Dice Pad";
  auto game = Start(lobbyOpen);
  game->RunFrames(2);
  // Plate and price label must be visible before paying, so that their absence afterwards is a
  // result of the payment.
  ASSERT_TRUE(Shown(*game, pad + "/Plate"));
  EXPECT_TRUE(Shown(*game, "Casino/Dice Room/Price Label/Value/Cash"));
  GameDatabase::SetCurrentBalance(10000);
  auto* trigger = game->Find(pad)->GetComponent<MiniGameUnlockTrigger>();
  // Capped at 100 calls of 100 each, 10000 in total, which matches the balance set above. The loop
  // stops as soon as the room is unlocked, and a room that never unlocks fails the next assertion
  // instead of looping for ever.
  for (int i = 0; i < 100 && !GameDatabase::DiceGameUnlocked(); ++i) trigger->InvokeEvent(100);
  ASSERT_TRUE(GameDatabase::DiceGameUnlocked());
  game->RunFrames(2);
  EXPECT_FALSE(Shown(*game, pad + "/Plate"));
  EXPECT_FALSE(Shown(*game, "Casino/Dice Room/Price Label/Value/Cash"));
  EXPECT_TRUE(game->Find(pad)->activeSelf());  // the pad's volume keeps its rules

  // The second game does not inherit the first one's store. The keys are written out by hand, so
  // this part checks how a finished purchase is read at start-up, not how it was saved.
  auto restarted = Start({{"IS_FIRST_TIME", 1},
                          {"MINIGAME_LOBBY_UNLOCKED", 1},
                          {"LOBBY_CURRENT_VALUE", 1000},
                          {"abcd", 1},
                          {"MINIGAME_DICE_UNLOCKED", 1},
                          {"PREF_DICE_VALUE", 2500}});
  restarted->RunFrames(2);
  EXPECT_FALSE(Shown(*restarted, pad + "/Plate"));
}

TEST_F(ShippedLooks, EverySwingDoorOpensAwayFromWhoeverComes) {
  auto game = Start();
  game->RunFrames(2);
  std::vector<DoorHandler*> doors = game->world->FindAll<DoorHandler>(true);
  ASSERT_GE(doors.size(), 6u);
  Object& comer = game->world->CreateObject("Comer");
  for (DoorHandler* d : doors) {
    Object& o = d->gameObject();
    // Set by hand so that doors the shipped scene starts with locked are tested too.
    d->HasUnlocked = true;
    // The leaves hang across the doorway along the object's z; a comer stands 2 m off either face.
    for (float side : {-1.0f, 1.0f}) {
      SCOPED_TRACE(o.Path() + (side < 0 ? " from -x" : " from +x"));
      // Goes through the door's own transform, so the comer stands in front of a face however the
      // door is turned in the world.
      Vec3 from = o.TransformPoint(Vec3(2.0f * side, 0, 0));
      comer.SetPosition(from);
      for (Object* hinge : {d->DoorRight.get(), d->DoorLeft.get()}) {
        ASSERT_NE(hinge, nullptr);
        // The hinge turns and the leaf hangs from it as its first child, so a point on the leaf is
        // followed; the hinge's own position would hardly tell which way the door swung.
        Object* leaf = hinge->GetChild(0);
        Vec3 closed = leaf->TransformPoint(Vec3(0, 1, 0));
        d->OpenDoor(&comer);
        game->RunSeconds(0.5);
        Vec3 open = leaf->TransformPoint(Vec3(0, 1, 0));
        // Direction from the comer to the door, flattened to the floor. For an unturned door with
        // the comer at x = +2 it is (-1, 0, 0) once normalised, so the leaf must have moved more
        // than 0.3 toward -x.
        Vec3 away = o.position() - from;
        away.y = 0;
        EXPECT_GT(glm::dot(open - closed, glm::normalize(away)), 0.3f) << hinge->name();
        d->CloseDoor();
        // The doors need time to shut, because the next pass reads its closed position from
        // wherever the leaf is then.
        game->RunSeconds(0.6);
      }
    }
  }
}

TEST_F(ShippedLooks, AFloorPointerLeadsToTheFirstTargetUntilItComesIntoView) {
  auto game = Start();
  game->RunFrames(5);
  const std::string arrow = "Hint Compass/Arrow";
  ASSERT_TRUE(Shown(*game, "Casino/Hall/Tutorial Targets/Buy Table"));
  // At the start the pad is in the portrait view: nothing to point with.
  EXPECT_FALSE(Shown(*game, arrow));
  // A player who wandered off to the far corner of the hall gets the pointer.
  Object* player = game->Find("Player");
  player->SetPosition(Vec3(4, 0, -14));
  game->RunSeconds(2.0);
  ASSERT_TRUE(Shown(*game, arrow));
  auto flat = [](Vec3 v) { return glm::normalize(Vec3(v.x, 0, v.z)); };
  Vec3 toTarget = flat(game->Find("Casino/Hall/Tutorial Targets/Buy Table")->position() - player->position());
  Object* pointer = game->Find(arrow);
  EXPECT_GT(glm::dot(flat(pointer->position() - player->position()), toTarget), 0.99f);
  EXPECT_GT(glm::dot(flat(pointer->forward()), toTarget), 0.99f);
  // Back near it, the target's own arrow is in view and the floor pointer goes.
  player->SetPosition(Vec3(12, 0, 2));
  game->RunSeconds(2.0);
  EXPECT_FALSE(Shown(*game, arrow));
  // After the tutorial there is nothing to point at.
  auto done = Start({{"IS_FIRST_TIME", 1}, {"Tutorial_Data", 1}});
  done->RunFrames(5);
  EXPECT_FALSE(Shown(*done, arrow));
}

TEST_F(ShippedLooks, TheDiceCameraSeesBothDiceSideBySide) {
  auto game = Start();
  game->RunFrames(2);
  ASSERT_NE(CameraHandler::Instance, nullptr);
  for (const char* table : {"Dice One", "Dice Two", "Dice Three", "Dice Four"}) {
    SCOPED_TRACE(table);
    std::string path = std::string("Casino/Dice Room/Tables/") + table;
    Object* t = game->Find(path);
    ASSERT_NE(t, nullptr);
    CameraHandler::Instance->SetUp_DiceGameCamera(t->position());
    game->RunSeconds(2.5);  // past the blend
    engine::CameraBrain* brain = engine::CameraBrain::Main(*game->world);
    ASSERT_NE(brain, nullptr);
    // Both dice are compared in view coordinates, not world coordinates, because dice that are
    // apart on the table can still line up as the camera sees them.
    Vec3 red = brain->WorldToViewportPoint(game->Find(path + "/Table/Red Die")->position());
    Vec3 black = brain->WorldToViewportPoint(game->Find(path + "/Table/Black Die")->position());
    // A die is about a twentieth of the view across here: their centres stand further apart.
    EXPECT_GT(glm::length(engine::Vec2(red.x - black.x, red.y - black.y)), 0.06f);
    EXPECT_GT(std::abs(red.x - black.x), std::abs(red.y - black.y));  // beside, not one behind the other
    // Goes back to the player's camera and lets that blend finish, so each table's shot starts
    // from the same place and not from the previous table's.
    CameraHandler::Instance->ActivePlayerCam();
    game->RunSeconds(2.5);
  }
}

}  // namespace

namespace {

float Alpha(app::GameContext& g, const std::string& path) {
  Object* o = g.Find(path);
  EXPECT_NE(o, nullptr) << path;
  return o ? engine::GroupAlpha(*o) : -1.0f;
}

// While the shop is open the banner, the pop-ups, the target's beacon and the floor pointer
// step aside (the banner showed between the bet buttons and through the result card); closed,
// they are back as they were, and the step's volume worked throughout.
TEST_F(ShippedLooks, TheTutorialStepsAsideWhileAPanelIsOpen) {
  auto game = Start();
  game->RunFrames(5);
  const std::string beacon = "Casino/Hall/Tutorial Targets/Buy Table/Hint Arrow";
  ASSERT_TRUE(Shown(*game, "UI/Tutorial/Hint 0"));
  EXPECT_FLOAT_EQ(Alpha(*game, "UI/Tutorial/Hint 0"), 1.0f);
  EXPECT_TRUE(Shown(*game, beacon));
  game->Find("Player")->SetPosition(game->Find("Casino/Hall/Upgrades/Shop")->position());
  game->RunSeconds(2.0);
  ASSERT_TRUE(Shown(*game, "UI/Shop Panel/BG"));
  for (const char* path : {"UI/Tutorial/Hint 0", "UI/Tutorial/Hint 0/Label", "UI/Tutorial/Chips PopUp"})
    EXPECT_FLOAT_EQ(Alpha(*game, path), 0.0f) << path;
  EXPECT_FALSE(Shown(*game, beacon));
  EXPECT_FALSE(Shown(*game, "Hint Compass/Arrow"));
  EXPECT_TRUE(Shown(*game, "Casino/Hall/Tutorial Targets/Buy Table")) << "the step's target stays";
  auto* close = game->Find("UI/Shop Panel/BG/Close")->GetComponent<engine::Button>();
  ASSERT_NE(close, nullptr);
  close->Press();
  game->RunSeconds(1.0);
  ASSERT_FALSE(Shown(*game, "UI/Shop Panel/BG"));
  EXPECT_FLOAT_EQ(Alpha(*game, "UI/Tutorial/Hint 0"), 1.0f);
  EXPECT_TRUE(Shown(*game, beacon));
}

// The panels' rectangles lie inside the screen in portrait and landscape, also with a notch's
// insets; in portrait they keep the size they were laid out at.
TEST_F(ShippedLooks, PanelsFitTheSafeAreaInBothOrientations) {
  struct Case {
    int width, height;
    engine::Vec4 insets;
  } cases[] = {
      {540, 960, {}}, {1280, 720, {}}, {1080, 1920, {0, 60, 0, 120}}, {2400, 1080, {120, 0, 120, 0}}};
  const char* panels[] = {"UI/Shop Panel/BG/Frame",
                          "UI/Upgrade Canvas/Upgrade Panel/Card",
                          "UI/Betting Panel/Mini Game Panel/Stakes",
                          "UI/Betting Panel/Mini Game Panel/Red Button",
                          "UI/Betting Panel/Mini Game Panel/Black Button",
                          "UI/Betting Panel/Mini Game Panel/Win Lose Panel",
                          "UI/Screens/Setting Panel/Box",
                          "UI/Screens/Name Panel/Box"};
  auto game = Start();
  game->RunFrames(2);
  engine::Screen& screen = engine::Screen::Of(*game->world);
  for (const Case& c : cases) {
    screen.width = c.width;
    screen.height = c.height;
    screen.safeInsets = c.insets;
    for (const char* path : panels) {
      Object* o = game->Find(path);
      ASSERT_NE(o, nullptr) << path;
      engine::Rect r = o->GetComponent<engine::RectTransform>()->ScreenRect();
      std::string where =
          std::string(path) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height);
      EXPECT_GE(r.min.x, c.insets.x - 0.5f) << where;
      EXPECT_GE(r.min.y, c.insets.y - 0.5f) << where;
      EXPECT_LE(r.max.x, c.width - c.insets.z + 0.5f) << where;
      EXPECT_LE(r.max.y, c.height - c.insets.w + 0.5f) << where;
    }
  }
  // The portrait phone keeps the layout's own scale: the shop frame is 980 units at half size.
  screen.width = 540;
  screen.height = 960;
  screen.safeInsets = engine::Vec4(0.0f);
  EXPECT_NEAR(
      game->Find("UI/Shop Panel/BG/Frame")->GetComponent<engine::RectTransform>()->ScreenRect().width(),
      490.0f, 0.5f);
}

// The banner keeps above the thumb's part of the screen (the joystick's area) in both
// orientations and covers no counter, the Menu button or the star pill; the goal card's place
// does the same.
TEST_F(ShippedLooks, TheBannerAndTheGoalCardStayAboveTheThumbArea) {
  auto overlap = [](engine::Rect a, engine::Rect b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  };
  // The banner of a fresh save; the card of one past the tutorial (one game at a time).
  const std::pair<std::vector<std::pair<std::string, int>>, const char*> saves[] = {
      {{}, "UI/Tutorial/Hint 0"},
      {{{"IS_FIRST_TIME", 1}, {"Tutorial_Data", 1}, {"ID_CURRENCY_CURRENT", 500}}, "UI/Next Goal/Card"}};
  for (const auto& [saved, widget] : saves) {
    auto game = Start(saved);
    game->RunFrames(2);
    ASSERT_TRUE(Shown(*game, widget));
    engine::Screen& screen = engine::Screen::Of(*game->world);
    auto rect = [&](const char* path) {
      return game->Find(path)->GetComponent<engine::RectTransform>()->ScreenRect();
    };
    for (auto [w, h] :
         {std::pair{540, 960}, std::pair{1280, 720}, std::pair{1080, 2400}, std::pair{2400, 1080}}) {
      screen.width = w;
      screen.height = h;
      game->RunFrames(1);  // the places follow the screen's turn at the next frame
      std::string where = std::string(widget) + " at " + std::to_string(w) + "x" + std::to_string(h);
      engine::Rect r = rect(widget);
      EXPECT_GE(r.min.y, rect("UI/Gameplay Canvas/Joystick").max.y - 0.5f) << where;
      EXPECT_GE(r.min.x, 0.0f) << where;
      EXPECT_LE(r.max.x, static_cast<float>(w)) << where;
      EXPECT_LE(r.max.y, static_cast<float>(h)) << where;
      for (const char* other : {"UI/Gameplay Canvas/Top Bar/Chips", "UI/Gameplay Canvas/Top Bar/Money",
                                "UI/Gameplay Canvas/Stars", "UI/Screens/Gameplay Screen/Menu Button"})
        EXPECT_FALSE(overlap(r, rect(other))) << where << " covers " << other;
    }
  }
}

}  // namespace

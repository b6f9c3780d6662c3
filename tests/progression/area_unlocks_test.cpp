// The lobby and the exchangers bought step by step on their pads, and the swing doors.
#include "progression/area_unlocks.h"

#include <cmath>
#include <string>

#include "platform/ui.h"
#include "state/game_database.h"
#include "state/state_test_support.h"

namespace {

using engine::Object;
using engine::Vec3;
using GD = GameDatabase;

// Scenes are built by hand: each test sets the balance and any stored amounts, calls the Make
// helpers, then runs one frame before it reads labels or visibility. That frame is when the lobby
// and the exchangers show what the store holds.
struct AreaTest : StateTest {
  void SetUp() override {
    StateTest::SetUp();
    store().SetInt("IS_FIRST_TIME", 1);  // no first-start grant in these balances
  }
  engine::Text& Label(const std::string& name) {
    return world->CreateObject(name).AddComponent<engine::Text>();
  }

  // The arrow, the guest and the lock are left active and the dice pad inactive, so whatever the
  // tests later find hidden or shown was switched by the lobby itself.
  LobbyUnlock& MakeLobby() {
    Object& o = world->CreateObject("Lobby");
    auto& lobby = o.AddComponent<LobbyUnlock>();
    lobby.LobbyTrigger = &world->CreateObject("Pad", &o);
    lobby.TMP_Price = &Label("Price");
    lobby.TMP_Hint = &Label("Hint");
    Object& lock = world->CreateObject("Lock", &o);
    world->CreateObject("Lock Part", &lock);
    lobby.LockOBJ = &lock;
    lobby.ExitArrow = &world->CreateObject("Arrow", &o);
    lobby.NPCs = {&world->CreateObject("Guest", &o)};
    Object& dice = world->CreateObject("Dice Pad", &o);
    dice.SetActive(false);
    lobby.DiceUnlock = &dice;
    lobby.door1 = &world->CreateObject("Door 1", &o).AddComponent<DoorHandler>();
    lobby.door2 = &world->CreateObject("Door 2", &o).AddComponent<DoorHandler>();
    return lobby;
  }

  // Progress is stored under the machine number, so two exchangers made with the same number in
  // one test share what was paid.
  ExchangerUnlock& MakeExchanger(MachineNo no, int price = 500) {
    Object& o = world->CreateObject("Exchanger " + std::to_string(static_cast<int>(no)));
    auto& ex = o.AddComponent<ExchangerUnlock>();
    ex.MachineNoEnum = no;
    ex.Price = price;
    ex.ExchangerOBJ = &world->CreateObject("Counter", &o);
    ex.UnlockOBJ = &world->CreateObject("Pad", &o);
    Object& dice = world->CreateObject("Dice Area", &o);
    dice.SetActive(false);
    ex.DiceGameOBJ = &dice;
    ex.TMP_Price = &Label("Price");
    return ex;
  }
};

std::string Text(const engine::CompRef<engine::Text>& t) {
  return t ? t->text : "<none>";
}

// A leaf's turn in (-180, 180].
float Yaw(const engine::ObjectRef& o) {
  // A leaf turned to -80 may read back as 280; 280 - 360 gives -80 again, so the signed angles can
  // be compared directly.
  float y = o->localEulerAngles().y;
  return y > 180.0f ? y - 360.0f : y;
}

// The 100 passed to Unlock is not the sum taken: a step moves 50, so the price of 1000 needs 20
// steps and 5000 ends at 4000.
TEST_F(AreaTest, LobbyOpensOnTheTwentiethStepOfFifty) {
  MakeGameManager();
  GD::SetCurrentBalance(5000);
  LobbyUnlock& lobby = MakeLobby();
  world->RunFrames(1);
  EXPECT_EQ(Text(lobby.TMP_Price), "1000");
  // Before anything is paid, the first frame has locked the doors and hidden the arrow and the
  // guest, which the builder left active.
  EXPECT_FALSE(lobby.door1->HasUnlocked);
  EXPECT_FALSE(lobby.ExitArrow->activeSelf());
  EXPECT_FALSE(lobby.NPCs[0]->activeSelf());
  for (int step = 1; step <= 20; ++step) {
    // Checked ahead of each step, so the lobby must still be closed with 950 paid and open exactly
    // on the twentieth.
    EXPECT_FALSE(GD::LobbyUnlocked()) << step;
    lobby.Unlock(100);
    EXPECT_EQ(Text(lobby.TMP_Price), std::to_string(1000 - 50 * step)) << step;
  }
  EXPECT_EQ(store().GetInt("LOBBY_CURRENT_VALUE"), 1000);
  EXPECT_EQ(GD::CurrentBalance(), 4000);
  EXPECT_TRUE(GD::LobbyUnlocked());
  EXPECT_TRUE(lobby.door1->HasUnlocked && lobby.door2->HasUnlocked);
  EXPECT_TRUE(lobby.ExitArrow->activeSelf());
  EXPECT_FALSE(lobby.LobbyTrigger->activeSelf());
  EXPECT_TRUE(lobby.NPCs[0]->activeSelf());
  // The builder leaves the dice pad at its default pose, so this position, quarter turn and scale
  // can come only from the opening.
  Object& dice = *lobby.DiceUnlock.get();
  EXPECT_TRUE(dice.activeSelf());
  EXPECT_NEAR(glm::length(dice.localPosition() - Vec3(75.39f, 2.12f, 6.4f)), 0.0f, 1e-4f);
  EXPECT_NEAR(dice.localEulerAngles().x, 90.0f, 0.1f);
  EXPECT_NEAR(dice.localScale().x, 0.3f, 1e-6f);
  // The completion must be the last call recorded; anything reported after it would fail here.
  EXPECT_EQ(rec->calls.back(), "Complete Lobby_Unlocked");
  // The lock outlives the paying call because its fade needs frames to run; only the time that
  // follows hides it.
  EXPECT_TRUE(lobby.LockOBJ->activeSelf());
  world->RunSeconds(0.4);
  EXPECT_FALSE(lobby.LockOBJ->activeSelf());  // faded out, then hidden

  // An open lobby takes nothing more.
  lobby.Unlock(100);
  EXPECT_EQ(GD::CurrentBalance(), 4000);
}

// A step is the smallest of 50, the balance and what is missing. With 30 on the balance it takes
// 30 and leaves 970; with 980 already paid it takes the last 20 and opens the lobby.
TEST_F(AreaTest, LobbyStepsNeverTakeMoreThanTheBalanceOrWhatIsMissing) {
  struct Case {
    int balance, paidBefore;
    int paid, label;
    bool open;
  };
  for (Case c : {Case{30, 0, 30, 970, false}, Case{0, 0, 0, 1000, false}, Case{5000, 980, 20, 0, true},
                 Case{5000, 400, 50, 550, false}}) {
    // Each case needs a fresh world and store. The fixture has already set up once, so it is torn
    // down first.
    TearDown();
    SetUp();
    MakeGameManager();
    GD::SetCurrentBalance(c.balance);
    store().SetInt("LOBBY_CURRENT_VALUE", c.paidBefore);
    LobbyUnlock& lobby = MakeLobby();
    world->RunFrames(1);
    EXPECT_EQ(Text(lobby.TMP_Price), std::to_string(1000 - c.paidBefore)) << "restart label";
    lobby.Unlock(100);
    EXPECT_EQ(GD::CurrentBalance(), c.balance - c.paid) << c.balance << "/" << c.paidBefore;
    EXPECT_EQ(Text(lobby.TMP_Price), std::to_string(c.label));
    EXPECT_EQ(GD::LobbyUnlocked(), c.open);
  }
}

TEST_F(AreaTest, LobbyKeepsTheFirstExchangerAffordable) {
  MakeGameManager();
  GD::SetCurrentBalance(700);
  LobbyUnlock& lobby = MakeLobby();
  ExchangerUnlock& ex = MakeExchanger(MachineNo::One);
  world->RunFrames(1);
  // Only four of the ten steps pay: 700 drops to 500 in fifties, then the other six take nothing
  // because all that is left is held back.
  for (int i = 0; i < 10; ++i) lobby.Unlock(100);
  EXPECT_EQ(GD::CurrentBalance(), 500);  // the exchanger's price stays on the balance
  EXPECT_EQ(store().GetInt("LOBBY_CURRENT_VALUE"), 200);
  EXPECT_EQ(Text(lobby.TMP_Hint), "Keep 500 for the exchanger");

  // Part of the exchanger paid: only its missing part is held back.
  for (int i = 0; i < 4; ++i) ex.Unlock(100);
  EXPECT_EQ(GD::CurrentBalance(), 300);
  lobby.Unlock(100);
  EXPECT_EQ(GD::CurrentBalance(), 300);
  // The last 300 opens the exchanger and empties the balance, hence the new 100. With nothing held
  // back any more, the lobby takes its full 50 and clears the hint.
  for (int i = 0; i < 6; ++i) ex.Unlock(100);
  ASSERT_TRUE(ex.hasUnlocked);
  GD::SetCurrentBalance(100);
  lobby.Unlock(100);
  EXPECT_EQ(GD::CurrentBalance(), 50);
  EXPECT_EQ(Text(lobby.TMP_Hint), "");
}

// The third case keeps the machine number but changes the price, so the number of steps must
// follow the price (300 / 50 = 6) while the dice area follows the number.
TEST_F(AreaTest, ExchangerOpensAtItsPriceAndOnlyOneShowsTheDiceArea) {
  struct Case {
    MachineNo no;
    int price;
    bool dice;
  };
  for (Case c :
       {Case{MachineNo::One, 500, true}, Case{MachineNo::Two, 500, false}, Case{MachineNo::One, 300, true}}) {
    TearDown();
    SetUp();
    MakeGameManager();
    GD::SetCurrentBalance(5000);
    ExchangerUnlock& ex = MakeExchanger(c.no, c.price);
    world->RunFrames(1);
    EXPECT_EQ(Text(ex.TMP_Price), std::to_string(c.price));
    EXPECT_FALSE(ex.ExchangerOBJ->activeSelf());
    EXPECT_TRUE(ex.UnlockOBJ->activeSelf());
    // The prices here are multiples of 50, so the division is exact and the last step brings the
    // label to 0.
    int steps = c.price / 50;
    for (int s = 1; s <= steps; ++s) {
      EXPECT_FALSE(ex.hasUnlocked) << s;
      ex.Unlock(100);
      EXPECT_EQ(Text(ex.TMP_Price), std::to_string(c.price - 50 * s)) << s;
    }
    int n = static_cast<int>(c.no);
    EXPECT_TRUE(ex.hasUnlocked);
    EXPECT_EQ(GD::CurrentBalance(), 5000 - c.price);
    EXPECT_TRUE(ex.ExchangerOBJ->activeSelf());
    EXPECT_FALSE(ex.UnlockOBJ->activeSelf());
    EXPECT_EQ(ex.DiceGameOBJ->activeSelf(), c.dice);
    EXPECT_EQ(store().GetInt("EXCHANGER_CURRENT_UNLOCKED_" + std::to_string(n)), 1);
    EXPECT_EQ(store().GetInt("EXCHANGER_CURRENT_AMOUNT_" + std::to_string(n)), c.price);
    // These flags carry no machine number: opening either exchanger sets them.
    for (const char* key : {"First_Exchange_Unlocked", "AllUnlockTable", "abcd"})
      EXPECT_EQ(store().GetInt(key), 1) << key;
    // The default of 1 makes a missing key fail, so the opening must really have written 0.
    EXPECT_EQ(store().GetInt("DicegameEnable", 1), 0);
    ex.Unlock(100);  // open: takes nothing
    EXPECT_EQ(GD::CurrentBalance(), 5000 - c.price);
  }
}

// With 480 of 500 stored, the label starts at 20 and one step takes 20 instead of 50, leaving 980
// of 1000.
TEST_F(AreaTest, ExchangerRestoresItsStateAndTakesOnlyWhatIsMissing) {
  MakeGameManager();
  store().SetInt("EXCHANGER_CURRENT_AMOUNT_1", 480);
  GD::SetCurrentBalance(1000);
  ExchangerUnlock& ex = MakeExchanger(MachineNo::One);
  world->RunFrames(1);
  EXPECT_EQ(Text(ex.TMP_Price), "20");
  ex.Unlock(100);
  EXPECT_EQ(GD::CurrentBalance(), 980);
  EXPECT_EQ(Text(ex.TMP_Price), "0");
  EXPECT_TRUE(ex.hasUnlocked);

  // A later start shows the counter, not the pad.
  ExchangerUnlock& again = MakeExchanger(MachineNo::One);
  world->RunFrames(1);
  EXPECT_TRUE(again.hasUnlocked);
  EXPECT_TRUE(again.ExchangerOBJ->activeSelf());
  EXPECT_FALSE(again.UnlockOBJ->activeSelf());
}

TEST_F(AreaTest, PadPassesItsStepToTheWiredHandlerOnly) {
  MakeGameManager();
  Object& pad = world->CreateObject("Pad");
  auto& trigger = pad.AddComponent<MiniGameUnlockTrigger>();
  trigger.InvokeEvent(100);  // not wired: nothing
  std::vector<int> got;
  trigger.UnlockEvent.AddListener([&got](const engine::EventArg& a) { got.push_back(a.Int()); });
  trigger.InvokeEvent(100);
  // Exactly one entry: the call made before the listener was added is neither kept nor replayed.
  EXPECT_EQ(got, std::vector<int>{100});
}

// The side is told by the sign of the comer's offset to the point along the point's forward. From
// x = -3 the offset is +3 and the right leaf goes to -80; from x = 3 it is -3 and the leaf goes to
// +80.
TEST_F(AreaTest, DoorsSwingAwayFromTheComerAndCloseWithinTheirTime) {
  struct Case {
    const char* side;
    Vec3 from;
    float right, left;
  };
  // The doorway faces +x: a comer on the -x side sees the point ahead (s > 0).
  for (Case c : {Case{"front", {-3, 0, 0}, -80.0f, 70.0f}, Case{"behind", {3, 0, 0}, 80.0f, -60.0f}}) {
    TearDown();
    SetUp();
    Object& o = world->CreateObject("Doors");
    auto& doors = o.AddComponent<DoorHandler>();
    // The left leaf gets unequal limits, so a mixed-up pair or sign shows: 70 for a comer in
    // front, -60 for one behind. The right leaf keeps the component's own limits.
    doors.minMaxAngleLeft = {-60.0f, 70.0f};
    Object& point = world->CreateObject("Point", &o);
    // A quarter turn about y points the forward axis along +x, the axis on which the comers stand.
    point.SetEulerAngles({0, 90, 0});
    doors.MainDoorPoint = &point;
    doors.DoorRight = &world->CreateObject("Right", &o);
    doors.DoorLeft = &world->CreateObject("Left", &o);
    Object& comer = world->CreateObject("Comer");
    comer.SetPosition(c.from);
    doors.OpenDoor(&comer);
    world->RunSeconds(0.35);
    EXPECT_NEAR(Yaw(doors.DoorRight), c.right, 0.05f) << c.side;
    EXPECT_NEAR(Yaw(doors.DoorLeft), c.left, 0.05f) << c.side;
    doors.CloseDoor();
    world->RunSeconds(0.2);
    // Partway through the close the leaf must be nearer to 0 than when open. Going the long way
    // round, from -80 through 180, would first make the angle larger.
    EXPECT_LT(std::abs(Yaw(doors.DoorRight)), std::abs(c.right)) << c.side << ": closes the short way";
    world->RunSeconds(0.25);
    EXPECT_NEAR(Yaw(doors.DoorRight), 0.0f, 0.05f) << c.side;
    EXPECT_NEAR(Yaw(doors.DoorLeft), 0.0f, 0.05f) << c.side;
  }
}

TEST_F(AreaTest, LockedDoorsDoNotSwingAndAReopenOutlastsAnEarlierClose) {
  Object& o = world->CreateObject("Doors");
  auto& doors = o.AddComponent<DoorHandler>();
  doors.MainDoorPoint = &world->CreateObject("Point", &o);
  doors.DoorRight = &world->CreateObject("Right", &o);
  doors.DoorLeft = &world->CreateObject("Left", &o);
  Object& comer = world->CreateObject("Comer");
  comer.SetPosition({0, 0, -3});
  // Set explicitly because a new DoorHandler starts unlocked; the swing test opens one without
  // touching this flag.
  doors.HasUnlocked = false;
  doors.OpenDoor(&comer);
  world->RunSeconds(0.5);
  EXPECT_NEAR(Yaw(doors.DoorRight), 0.0f, 1e-3f);

  doors.HasUnlocked = true;
  doors.OpenDoor(&comer);
  world->RunSeconds(0.35);
  doors.CloseDoor();
  world->RunSeconds(0.05);
  doors.OpenDoor(&comer);  // comes back through before the close ends
  // The wait is longer than a whole close takes, so a close still running beside the new opening
  // would have pulled the leaf off -80 by now.
  world->RunSeconds(0.6);
  EXPECT_NEAR(Yaw(doors.DoorRight), -80.0f, 0.05f);
}

// Changing the balance here is followed by raising the event by hand, and the label takes its text
// from that. Once its object is inactive, the update to 5 passes it by and the old 1234 stays.
TEST_F(AreaTest, BalanceLabelFollowsTheCurrencyUpdates) {
  auto& label = world->CreateObject("Balance").AddComponent<HorseGameUnlock>();
  label.CurrentText = &Label("Text");
  GD::SetCurrentBalance(1234);
  Currency::OnCurrencyUpdateEvent();
  EXPECT_EQ(Text(label.CurrentText), "1234");
  label.gameObject().SetActive(false);
  GD::SetCurrentBalance(5);
  Currency::OnCurrencyUpdateEvent();
  EXPECT_EQ(Text(label.CurrentText), "1234");
}

}  // namespace

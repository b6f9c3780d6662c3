#pragma once
// What the autoplay sees at one decision: plain values the view (view.h) copies out of the scene,
// as a player would read them off the screen. Handles are opaque to a policy: it compares them
// and hands them back to press or walk to, never looks through them.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace app::autoplay {

// A place on the floor the bot may walk to.
struct Spot {
  engine::ObjectRef ref;
  engine::Vec3 at{0.0f};
  bool present = false;  // the handle still leads to it
  bool shown = false;    // there and shown
};

// A button on screen.
struct Widget {
  engine::ObjectRef ref;
  bool usable = false;  // shown and pressable
};

// An unlock or upgrade pad on the floor.
struct PadSeen : Spot {
  std::string tag;  // which pad it is (the volume's tag: "LobbyTag", "LuckTag", ...)
  int price = -1;   // what its floor label shows (FREE is 0); -1: none shown (MAX, no label, hidden)
};

// A table: its pick-up spot, play point and upgrade spots.
struct TableSeen {
  bool present = false;  // the table is there
  bool open = false;     // bought: it produces and can be played
  bool shown = false;    // the table itself is shown
  Spot pickUp;           // where its chips are collected
  Spot playPoint;        // where a round is started
  std::vector<Spot> upgradeSpots;
  int chips = 0;          // chips on its piles
  int stake = 0;          // chips one bet press stakes here
  int upgradePrice = -1;  // the cheaper next upgrade step of an open, shown table (-1: none left)
};

// A chip lying on the floor.
struct FloorChipSeen : Spot {
  bool chip = false;  // shown and still a chip to pick up
};

// The bar or the restaurant.
struct VenueSeen : Spot {
  bool venue = false;  // it carries the venue's till
  int money = 0;       // waiting to be collected
};

// The betting panel of a round.
struct BettingSeen {
  bool shown = false;
  std::string charge;  // the stake label ("x 500"); "" when there is none
  Widget red, black, close;
};

struct ShopSeen {
  bool shown = false;
  Widget luck, gleamer, star;
  engine::ObjectRef close;
};

// The table upgrade panel.
struct UpgradePanelSeen {
  bool shown = false;
  Widget time, capacity;
  std::string timePrice, capacityPrice;  // the price labels ("" when there is none)
  engine::ObjectRef close;
};

// What the bot sees every frame, for walking.
struct Glance {
  double now = 0;  // game time, seconds
  engine::Vec3 player{0.0f};
  int money = 0, chips = 0;
};

struct Observation : Glance {
  int clothingLevel = 0;
  // The current tutorial step's target (or the lobby hint), shown; none when no hint shows.
  Spot tutorialTarget;
  bool tutorialLeads = false;       // the tutorial is not finished yet
  std::vector<Widget> playButtons;  // the home screen's Play
  std::vector<PadSeen> pads;
  std::vector<TableSeen> tables;  // in scene order: a task's table is an index into these
  std::vector<Spot> exchangers;
  std::vector<VenueSeen> venues;
  std::vector<FloorChipSeen> floorChips;
  Spot shop;  // the spot that opens the shop
  BettingSeen betting;
  ShopSeen shopPanel;
  UpgradePanelSeen upgradePanel;
  // What the task under way walks to, as it is now (the view is told the policy's target).
  struct Target : Spot {
    bool dying = false;  // being destroyed this frame
    bool chip = false;   // a chip still lying on the floor
  } target;
};

// A price as a label shows it: digits, or FREE; false for anything else (MAX, a hint).
bool ParsePrice(const std::string& text, int* out);

// An obstacle's footprint on the floor, for walking round it.
struct Box2 {
  float x0, z0, x1, z1;
  Box2 Grown(float m) const { return {x0 - m, z0 - m, x1 + m, z1 + m}; }
  bool Contains(engine::Vec3 p) const { return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1; }
};

// What a policy does in the world, and the two questions it asks of the floor. The view carries
// it out (view.h); policy tests use a recording stand-in.
class Hands {
 public:
  virtual ~Hands() = default;
  // A press on the widget at the next frame; false when it cannot be pressed (hidden, covered).
  virtual bool Press(const engine::ObjectRef& widget) = 0;
  // Steers the stick this frame along a walk to `goal`; false once within `reach` of it.
  virtual bool Walk(engine::Vec3 at, engine::Vec3 goal, float reach) = 0;
  // Forgets the walk's plan (the next Walk plans afresh).
  virtual void ClearWalk() = 0;
  virtual void ReleaseStick() = 0;
  // Whether a walk from `from` gets to `to`.
  virtual bool Reachable(engine::Vec3 from, engine::Vec3 to) = 0;
  // What a walker bumps into, now.
  virtual std::vector<Box2> Obstacles() = 0;
};

}  // namespace app::autoplay

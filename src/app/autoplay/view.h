#pragma once
// The autoplay's eyes and hands: the only autoplay code that touches the game's components. It
// finds what there is to walk to once (the casino's objects stay for the whole game), copies what
// a player sees into an Observation for each decision, and carries out a policy's presses and
// walks through the player's own hands (app/player_hands.h), never by writing state.
#include <string>
#include <vector>

#include "app/autoplay/observation.h"
#include "app/player_hands.h"
#include "platform/scene.h"

namespace engine {
class World;
class Text;
class Button;
class BoxCollider;
}  // namespace engine

namespace app::autoplay {

class View final : public Hands {
 public:
  explicit View(engine::World& world);
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  bool HasPlayer() const;
  // Time, where the player stands and the balances: enough to walk by, every frame.
  Glance Look() const;
  // Everything a decision reads, into `seen`; `target` is what the task under way walks to.
  void See(const engine::ObjectRef& target, Observation& seen) const;
  // The object's path in the scene, for messages ("Casino/Hall/Tables/Roulette Two/Unlock Pad");
  // false when it is gone.
  bool PathOf(const engine::ObjectRef& ref, std::string* path) const;

  bool Press(const engine::ObjectRef& widget) override;
  bool Walk(engine::Vec3 at, engine::Vec3 goal, float reach) override;
  void ClearWalk() override;
  void ReleaseStick() override;
  bool Reachable(engine::Vec3 from, engine::Vec3 to) override;
  std::vector<Box2> Obstacles() override;

 private:
  struct Pad {
    engine::ObjectRef object;
    std::vector<engine::CompRef<engine::Text>> labels;  // the floor labels that may show its price
  };
  int PadPrice(const Pad& pad) const;
  void SeeTable(const engine::ObjectRef& table, TableSeen& out) const;
  void SeePanels(Observation& o) const;

  engine::World& world_;
  engine::ObjectRef player_;
  engine::ObjectRef shop_;  // the shop spot
  std::vector<Pad> pads_;
  std::vector<engine::ObjectRef> tables_;  // objects carrying a MachineBase
  std::vector<engine::ObjectRef> exchangers_, venues_, floorChips_;
  std::vector<engine::CompRef<engine::BoxCollider>> obstacles_;
  engine::ObjectRef upgradeClose_;  // the table upgrade panel's close button
  std::vector<engine::CompRef<engine::Button>> playButtons_;
  StickWalk walk_;
};

// What decides whether the game can still earn money (the run's stuck check, StuckReason).
struct EarningSeen {
  int money = 0, chips = 0;  // chips counted with those staked on a round
  bool tableOpen = false;    // a table is open and shown
  bool venueOpen = false;    // the bar or the restaurant pays money without chips
  // Only when no venue is open:
  int tableMissing = 0;  // what roulette One still needs
  bool exchangerOpen = false;
  int exchangerMissing = 0;  // what the first exchanger still needs (none once one is open)
};
EarningSeen SeeEarning(engine::World& world);

}  // namespace app::autoplay

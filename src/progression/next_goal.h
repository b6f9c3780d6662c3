#pragma once
// The next-goal card under the top bar once the tutorial is done ("Open the Lobby 750 / 1000"):
// it names the cheapest thing not yet owned that opens something new (a table, an area, the
// next star), with how much of its price the player has paid in or holds, and lends its pad to
// the floor pointer. A tap swings the camera to the pad for a moment. It hides while a panel is
// open, during the tutorial, and once everything is open.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace engine {
class Text;
class Image;
}  // namespace engine
class Tutorial;

class NextGoal : public engine::Component {
 public:
  struct Goal {
    std::string title;  // "Open the Lobby"
    int paid = 0;       // already paid into the pad
    int price = 0;      // the whole price
    engine::ObjectRef pad;
    // A damaged save may hold a negative paid amount: it counts as nothing paid.
    int left() const { return price > std::max(paid, 0) ? price - std::max(paid, 0) : 0; }
  };

  engine::ObjectRef Card;  // shown while there is a goal; a Button on it swings the camera
  engine::CompRef<engine::Text> TMP_Title;
  engine::CompRef<engine::Text> TMP_Progress;  // "750 / 1000": paid in plus money held, of the price
  engine::CompRef<engine::Image> Fill;         // the same as a bar (optional)
  engine::CompRef<Tutorial> tutorial;
  float CameraSeconds = 2.5f;  // how long a tap shows the pad

  // Every goal open to the player now (pads shown, not yet owned): areas, the star, then tables.
  std::vector<Goal> Goals() const;
  // The goal the card names: the least still to pay; none when everything is open.
  const Goal* Current() const { return has_ ? &current_ : nullptr; }
  // The pad the floor pointer turns to while the card shows (none otherwise).
  engine::Object* PointerTarget() const;
  // The card's tap: the camera to the pad, back to the player CameraSeconds later.
  void ShowPad();

  void Start() override;
  void LateUpdate() override;

 private:
  void Refresh();
  Goal current_;
  bool has_ = false;
  bool shown_ = false;
  uint64_t revision_ = ~0ull;
  double nextRefresh_ = 0.0;
  std::string shownTitle_, shownProgress_;
};

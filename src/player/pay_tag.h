#pragma once
// The tag over the player's head while they stand on a pay-in pad. The pad's own label lies on
// the floor, under the character who stands on it; the tag shows what the pad still needs and,
// when it takes nothing now, why ("No money to pay in"), large enough to read at a glance.
#include <string>

#include "platform/scene.h"

namespace engine {
class Text;
}

// Names the texts of a pad whose label is not inside the pad's own objects.
class PadReadout : public engine::Component {
 public:
  engine::CompRef<engine::Text> Value;  // what the pad still needs
  engine::CompRef<engine::Text> Hint;   // why it takes nothing now (may be none)
};

class PayTag : public engine::Component {
 public:
  engine::ObjectRef Tag;                 // the tag's root, shown only on a pad
  engine::CompRef<engine::Text> Amount;  // what is still to pay
  engine::ObjectRef AmountRow;           // the amount with its money icon
  engine::CompRef<engine::Text> Hint;    // why the pad takes nothing now
  engine::ObjectRef HintRow;             // the hint with its backing

  // The pads that take money: tables, areas, rooms and the upgrades.
  static bool IsPayPad(const engine::Object& o);
  // The pad stood on now (none off a pad).
  engine::Object* pad() const { return pad_.get(); }
  // What the tag shows now ("" when that part is hidden).
  std::string AmountShown() const;
  std::string HintShown() const;

  void Start() override;
  void OnTriggerEnter(engine::Object& other) override;
  void OnTriggerExit(engine::Object& other) override;
  void LateUpdate() override;

 private:
  void FindTexts(engine::Object& pad);
  engine::ObjectRef pad_;
  engine::CompRef<engine::Text> padAmount_, padHint_;
};

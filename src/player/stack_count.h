#pragma once
// What a carried stack draws. Every item keeps its slot and the stack's lists keep every item,
// so counts, payments and flights stay exact; but only the lowest Drawn of each column are drawn,
// so 60 chips never rise through the top of the screen, and an optional count tag over the drawn
// top says how many the stack holds once it is capped.
#include <vector>

#include "platform/scene.h"

namespace engine {
class Text;
}

class StackCount : public engine::Component {
 public:
  engine::ObjectRef Anchor;             // the stack's anchor: its children are the carried items
  engine::ObjectRef Tag;                // the count tag (a world canvas facing the camera); may be none
  engine::CompRef<engine::Text> Count;  // the number on it
  int Drawn = 12;                       // items drawn per column
  int Column = 0;                       // slots per column of the stack (0: one column)
  float Step = 0.125f;                  // height of one item under the anchor
  float Above = 0.3f;                   // metres between the drawn top and the tag

  // Items on the stack now, and how many of them are drawn.
  int count() const;
  int drawn() const;

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  std::vector<engine::ObjectRef> hidden_;  // items whose looks this switched off
  int shown_ = -1;
};

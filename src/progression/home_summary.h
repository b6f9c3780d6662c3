#pragma once
// The home screen's summary for a returning player: the money held and what of the casino is
// open (tables, the lobby, the rooms, the restaurant and the bar); the star count beside it is a
// CasinoStarProgress. Follows the store while the home screen shows.
#include <string>

#include "platform/scene.h"

namespace engine {
class Text;
}

class HomeSummary : public engine::Component {
 public:
  engine::CompRef<engine::Text> TMP_Money;
  engine::CompRef<engine::Text> TMP_Open;

  // "Open: 3 tables · Lobby · Dice · Restaurant"; "Open: the hall" before the first table.
  std::string OpenText() const;

  void OnEnable() override { revision_ = ~0ull; }
  void Update() override;

 private:
  uint64_t revision_ = ~0ull;
};

#pragma once
// The casino star made visible: the restaurant opens at two stars and the bar at four (with a
// camera move and a cheer when it happens in play), and one ambient character shows per star.
#include <vector>

#include "platform/routine.h"
#include "platform/scene.h"

class CasinoStar : public engine::Component {
 public:
  std::vector<engine::ObjectRef> NPCplayers;  // the first N show for N stars
  std::vector<engine::ObjectRef> BarS, BarSLock;
  std::vector<engine::ObjectRef> RestaurentS, RestaurentSLock;
  bool isBarUn = true;  // false once the bar has been opened; its section is skipped then
  bool isResUn = true;
  // False until the first SetStar has run, so what a stored star count allows opens quietly.
  bool isBar = false;
  bool isRes = false;

  static constexpr int kBarStars = 4;
  static constexpr int kRestaurentStars = 2;
  static constexpr double kCameraSeconds = 2.2;
  static constexpr double kCheerSeconds = 2.0;

  void Start() override { SetStar(); }
  void SetStar();

  engine::Routine IEBarUnlock();
  engine::Routine IERestaurentUnlock();

 private:
  // One venue's part of SetStar; returns whether the venue still waits to open.
  bool RefreshVenue(bool stillLocked, bool quiet, int stars, int needed, std::vector<engine::ObjectRef>& open,
                    std::vector<engine::ObjectRef>& locked, const char* routine, bool bar);
  engine::Routine IEVenueUnlock(bool bar);
};

// A simpler relative: shows one of its bots per star when it first becomes active.
class CasinoStarHandler : public engine::Component {
 public:
  std::vector<engine::ObjectRef> BotCollection;
  void Start() override;
};

// The star progress on the screen ("★ 2/5" beside the money counter), following the star count.
class CasinoStarProgress : public engine::Component {
 public:
  engine::ObjectRef TMP_Stars;           // a Text
  std::vector<engine::ObjectRef> Stars;  // optional star images, lit up to the count
  engine::Vec4 LitColor{1.0f, 0.84f, 0.0f, 1.0f};
  engine::Vec4 DimColor{1.0f, 1.0f, 1.0f, 0.25f};

  void Update() override;
  void Refresh();

 private:
  int shownCount_ = -1;
  int shownTotal_ = -1;
};

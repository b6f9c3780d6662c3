/*
 * Apply runs on enable and every late update, and swaps the rectangle between the place Awake
 * recorded and the landscape fields.
 */
#include "ui/orientation_layout.h"

#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"

void OrientationLayout::Awake() {
  if (auto* rt = gameObject().GetComponent<engine::RectTransform>()) {
    portraitMin_ = rt->anchorMin;
    portraitMax_ = rt->anchorMax;
    portraitPosition_ = rt->anchoredPosition;
    portraitSize_ = rt->sizeDelta;
  }
}

void OrientationLayout::Apply() {
  const engine::Screen& s = engine::Screen::Of(world());
  bool wide = s.width > s.height;
  auto* rt = gameObject().GetComponent<engine::RectTransform>();
  // landscape_ starts false, matching the recorded place, so only a turn writes the rectangle; a
  // square 800 by 800 screen counts as portrait.
  if (!rt || wide == landscape_) return;
  landscape_ = wide;
  rt->anchorMin = wide ? LandscapeAnchorMin : portraitMin_;
  rt->anchorMax = wide ? LandscapeAnchorMax : portraitMax_;
  rt->anchoredPosition = wide ? LandscapePosition : portraitPosition_;
  rt->sizeDelta = wide ? LandscapeSize : portraitSize_;
}

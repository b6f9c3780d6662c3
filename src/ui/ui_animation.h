#pragma once
// Press animations for buttons and the open / close animations of panels (times in seconds).
// The start scale is the object's local scale when the call starts.
#include <functional>

#include "platform/scene.h"
#include "platform/ui.h"

class UIAnimation {
 public:
  // Not interactable; shrink to 0.85 over time; with bounce back over time (ease-out bounce);
  // then interactable again and the callback.
  static void ButtonPressed(engine::Button* button, float time, std::function<void()> onCallback,
                            bool isBounce);
  static void ButtonPressBounceToPanelOpen(engine::Button* button, engine::Object* targetObject,
                                           engine::CanvasGroup* canvasGroup, float buttonTime,
                                           float panelTime, bool isPanelAlpha);
  static void ButtonPressBounceToPanelOpenToClose(engine::Button* button, engine::Object* targetObject,
                                                  engine::Object* closePanel,
                                                  engine::CanvasGroup* canvasGroup, float buttonTime,
                                                  float panelTime, bool isPanelAlpha);
  static void ButtonPressToPanelOpen(engine::Button* button, engine::Object* targetObject,
                                     engine::Object* closePanel, engine::CanvasGroup* canvasGroup,
                                     bool isPanelAlpha, float buttonTime, float panelTime);
  static void OpenPanel(engine::Object* targetObject, engine::CanvasGroup* canvasGroup, bool isAlpha,
                        float time);
  // Fade out over time - 0.05 while shrinking to 0.7 over time; then hidden, at its start scale
  // and full alpha, ready to open again.
  static void ClosePanelToClose(engine::Object* targetObject, engine::CanvasGroup* canvasGroup, float time);
};

#pragma once
// The settings panel (sound and vibration switches) and the player-name panel.
#include <string>
#include <string_view>

#include "platform/scene.h"
#include "platform/ui.h"

class SettingHandler : public engine::Component {
 public:
  engine::CompRef<engine::CanvasGroup> m_CanvasGroup;
  engine::ObjectRef Audio;
  engine::ObjectRef Haptic;
  engine::CompRef<engine::Button> AudioButton;
  engine::CompRef<engine::Button> HapticButton;
  engine::CompRef<engine::Image> Image_Audio;
  engine::CompRef<engine::Image> Image_Haptic;
  // Pictures (sprite names) for on and off.
  std::string Audio_Enable;
  std::string Audio_Disable;
  std::string Haptic_Enable;
  std::string Haptic_Disable;
  bool isSound = true;
  bool isHaptic = true;

  void AudioToggle();
  void HapticToggle();
  void UpdateStatus();
  void ClosePanel();

  void Awake() override;
  void Start() override;

 private:
  void DrawSound();
  void DrawHaptic();
};

class InputNameHandler : public engine::Component {
 public:
  static constexpr const char* ID_USER_NAME = "ID_USER_NAME";
  // Longest name kept, in characters.
  static constexpr size_t kMaxNameLength = 16;

  engine::CompRef<engine::CanvasGroup> m_CanvasGroup;
  engine::CompRef<engine::InputField> TMP_InputName;
  engine::ObjectRef Save;
  engine::ObjectRef Random;
  engine::CompRef<engine::Button> Button_Save;
  engine::CompRef<engine::Button> Button_Random;

  void SaveUserName();
  void SelectRandomName();
  void OnNameChange(const std::string& value);
  // Opens the panel with the panel animation (its opening button's wiring).
  void OpenPanel();

  // A name as the game keeps it: valid UTF-8 only (broken bytes dropped), no control
  // characters, at most kMaxNameLength characters.
  static std::string CleanName(std::string_view name);

  void Awake() override;
  void Start() override;
};

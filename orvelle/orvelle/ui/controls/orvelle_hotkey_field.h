// The read-only field in which the hotkey settings record a key
// combination: the user presses keys and the field shows the combination
// ("Ctrl + Shift + F5"); the owner reads back the hotkey modifier flags
// (Alt 1, Ctrl 2, Shift 4) and a Windows virtual-key code, the values the
// global hotkeys are registered with.
//
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <cstdint>

#include "base/strings/string16.h"
#include "ui/views/controls/textfield/textfield.h"

class OrvelleHotkeyTextfield;

class OrvelleHotkeyTextfieldListener {
 public:
  // A combination was completed; the values of GetHotkey.
  virtual void OnHotkeyChanged(OrvelleHotkeyTextfield* sender, int modifiers, int key) = 0;

 protected:
  virtual ~OrvelleHotkeyTextfieldListener() = default;
};

class OrvelleHotkeyTextfield : public views::Textfield {
 public:
  OrvelleHotkeyTextfield();
  ~OrvelleHotkeyTextfield() override;

  void set_listener(OrvelleHotkeyTextfieldListener* listener) { listener_ = listener; }

  // Shows the combination as set.
  void SetHotkey(int modifiers, int key);
  // The completed combination; 0, 0 and false when none is set.
  bool GetHotkey(int* modifiers, int* key) const;
  // Forgets the combination and the keys held.
  void Clear();

  // The name a key shows with; false for keys without one (the modifiers
  // among them).
  static bool GetKeyName(int key, base::string16* text);
  static base::string16 ComposeHotkeyText(bool ctrl, bool shift, bool alt, int key);

  // ui::EventHandler:
  void OnKeyEvent(ui::KeyEvent* event) override;

 private:
  void UpdateText();

  OrvelleHotkeyTextfieldListener* listener_ = nullptr;
  bool ctrl_down_ = false;
  bool shift_down_ = false;
  bool alt_down_ = false;
  uint8_t key_down_ = 0;
  bool hotkey_set_ = false;
  bool hotkey_ctrl_ = false;
  bool hotkey_shift_ = false;
  bool hotkey_alt_ = false;
  uint8_t hotkey_key_ = 0;
};

#include "orvelle/orvelle/ui/controls/orvelle_hotkey_field.h"

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/hotkey_keysyms.h"
#include "ui/base/events/event.h"

namespace {

struct KeyName {
  int key;
  const char16_t* name;
};

constexpr KeyName kKeyNames[] = {
    {20, u"Caps Lock"},   {33, u"Page Up"},     {34, u"Page Down"}, {35, u"End"},
    {36, u"Home"},        {37, u"Left"},        {38, u"Up"},        {39, u"Right"},
    {40, u"Down"},        {45, u"Insert"},      {106, u"Num *"},    {107, u"Num +"},
    {109, u"Num -"},      {110, u"Num Del"},    {111, u"Num /"},    {144, u"Num Lock"},
    {145, u"Scroll Lock"}, {186, u";"},         {187, u"+"},        {188, u","},
    {189, u"-"},          {190, u"."},          {191, u"/"},        {192, u"`"},
    {219, u"["},          {220, u"\\"},         {221, u"]"},        {222, u"'"},
};

// Keys that abandon the capture: Backspace, Tab, Pause, Escape, Space,
// Delete and the two Windows keys.
bool IsClearingKey(int key) {
  switch (key) {
    case 8: case 9: case 19: case 27: case 32: case 46: case 91: case 92:
      return true;
    default:
      return false;
  }
}

}  // namespace

OrvelleHotkeyTextfield::OrvelleHotkeyTextfield() {
  SetReadOnly(true);
}

OrvelleHotkeyTextfield::~OrvelleHotkeyTextfield() = default;

void OrvelleHotkeyTextfield::SetHotkey(int modifiers, int key) {
  hotkey_ctrl_ = modifiers & orvelle::kHotkeyModControl;
  hotkey_shift_ = modifiers & orvelle::kHotkeyModShift;
  hotkey_alt_ = modifiers & orvelle::kHotkeyModAlt;
  hotkey_key_ = static_cast<uint8_t>(key);
  hotkey_set_ = true;
  UpdateText();
}

bool OrvelleHotkeyTextfield::GetHotkey(int* modifiers, int* key) const {
  if (!hotkey_set_) {
    *modifiers = 0;
    *key = 0;
    return false;
  }
  *modifiers = (hotkey_ctrl_ ? orvelle::kHotkeyModControl : 0) |
               (hotkey_shift_ ? orvelle::kHotkeyModShift : 0) |
               (hotkey_alt_ ? orvelle::kHotkeyModAlt : 0);
  *key = hotkey_key_;
  return true;
}

void OrvelleHotkeyTextfield::Clear() {
  ctrl_down_ = shift_down_ = alt_down_ = false;
  key_down_ = 0;
  hotkey_set_ = hotkey_ctrl_ = hotkey_shift_ = hotkey_alt_ = false;
  hotkey_key_ = 0;
  SetText(base::string16());
}

// static
bool OrvelleHotkeyTextfield::GetKeyName(int key, base::string16* text) {
  if (key >= 48 && key <= 90) {
    *text = base::string16(1, static_cast<char16_t>(key));
    return true;
  }
  if (key >= 96 && key <= 105) {
    *text = u"Num " + base::string16(1, static_cast<char16_t>(u'0' + key - 96));
    return true;
  }
  if (key >= 112 && key <= 123) {
    *text = u"F" + base::UTF8ToUTF16(std::to_string(key - 111));
    return true;
  }
  for (const KeyName& name : kKeyNames) {
    if (name.key == key) {
      *text = name.name;
      return true;
    }
  }
  return false;
}

// static
base::string16 OrvelleHotkeyTextfield::ComposeHotkeyText(bool ctrl, bool shift, bool alt,
                                                         int key) {
  base::string16 text;
  if (ctrl)
    text += u"Ctrl + ";
  if (shift)
    text += u"Shift + ";
  if (alt)
    text += u"Alt + ";
  base::string16 name;
  if (GetKeyName(key, &name))
    text += name;
  return text;
}

void OrvelleHotkeyTextfield::OnKeyEvent(ui::KeyEvent* event) {
  bool press = event->type() == ui::ET_KEY_PRESSED;
  if (!press && event->type() != ui::ET_KEY_RELEASED)
    return;
  int key = event->key_code();
  // Enter and code 42 stay with the text field.
  if (key == ui::VKEY_RETURN || key == 42)
    return;
  event->SetHandled();
  if (IsClearingKey(key)) {
    ctrl_down_ = shift_down_ = alt_down_ = false;
    key_down_ = 0;
    hotkey_set_ = false;
  } else {
    if (key == ui::VKEY_SHIFT)
      shift_down_ = press;
    else if (key == ui::VKEY_CONTROL)
      ctrl_down_ = press;
    else if (key == ui::VKEY_MENU)
      alt_down_ = press;
    base::string16 name;
    bool named = GetKeyName(key, &name);
    if (press) {
      if (hotkey_set_) {
        key_down_ = 0;
        hotkey_set_ = false;
      }
      if (named)
        key_down_ = static_cast<uint8_t>(key);
    } else if (named && key_down_) {
      // A release whose press came before this capture completes nothing.
      hotkey_ctrl_ = ctrl_down_;
      hotkey_shift_ = shift_down_;
      hotkey_alt_ = alt_down_;
      hotkey_key_ = key_down_;
      hotkey_set_ = true;
    }
  }
  UpdateText();
  if (hotkey_set_ && listener_) {
    int modifiers = 0, hotkey = 0;
    GetHotkey(&modifiers, &hotkey);
    listener_->OnHotkeyChanged(this, modifiers, hotkey);
  }
}

void OrvelleHotkeyTextfield::UpdateText() {
  if (hotkey_set_)
    SetText(ComposeHotkeyText(hotkey_ctrl_, hotkey_shift_, hotkey_alt_, hotkey_key_));
  else
    SetText(ComposeHotkeyText(ctrl_down_, shift_down_, alt_down_, key_down_));
}

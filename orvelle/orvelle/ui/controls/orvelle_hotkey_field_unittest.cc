#include "orvelle/orvelle/ui/controls/orvelle_hotkey_field.h"

#include <gtest/gtest.h>

namespace {

TEST(HotkeyFieldNamesTest, KeysAreNamedByTheirVirtualKeyCodes) {
  struct Case {
    int key;
    const char16_t* name;  // null: no name
  };
  const Case kCases[] = {
      {20, u"Caps Lock"}, {33, u"Page Up"},    {34, u"Page Down"}, {35, u"End"},
      {36, u"Home"},      {37, u"Left"},       {38, u"Up"},        {39, u"Right"},
      {40, u"Down"},      {45, u"Insert"},     {48, u"0"},         {57, u"9"},
      {58, u":"},         {64, u"@"},          {65, u"A"},         {90, u"Z"},
      {96, u"Num 0"},     {105, u"Num 9"},     {106, u"Num *"},    {107, u"Num +"},
      {108, nullptr},     {109, u"Num -"},     {110, u"Num Del"},  {111, u"Num /"},
      {112, u"F1"},       {116, u"F5"},        {123, u"F12"},      {124, nullptr},
      {144, u"Num Lock"}, {145, u"Scroll Lock"}, {186, u";"},      {187, u"+"},
      {188, u","},        {189, u"-"},         {190, u"."},        {191, u"/"},
      {192, u"`"},        {219, u"["},         {220, u"\\"},       {221, u"]"},
      {222, u"'"},
      // Modifiers and the clearing keys have no name.
      {16, nullptr},      {17, nullptr},       {18, nullptr},      {8, nullptr},
      {13, nullptr},      {27, nullptr},       {32, nullptr},      {46, nullptr},
      {91, nullptr},      {0, nullptr},        {255, nullptr},
  };
  for (const Case& c : kCases) {
    base::string16 name = u"unchanged";
    bool named = OrvelleHotkeyTextfield::GetKeyName(c.key, &name);
    EXPECT_EQ(c.name != nullptr, named) << "key " << c.key;
    if (c.name)
      EXPECT_EQ(base::string16(c.name), name) << "key " << c.key;
  }
}

TEST(HotkeyFieldNamesTest, TextListsTheModifiersInOrderThenTheKey) {
  EXPECT_EQ(u"Ctrl + Shift + Alt + F5", OrvelleHotkeyTextfield::ComposeHotkeyText(true, true, true, 116));
  EXPECT_EQ(u"Alt + A", OrvelleHotkeyTextfield::ComposeHotkeyText(false, false, true, 65));
  EXPECT_EQ(u"Ctrl + ", OrvelleHotkeyTextfield::ComposeHotkeyText(true, false, false, 17));
  EXPECT_EQ(u"", OrvelleHotkeyTextfield::ComposeHotkeyText(false, false, false, 0));
  EXPECT_EQ(u"", OrvelleHotkeyTextfield::ComposeHotkeyText(false, false, false, 13));
}

}  // namespace

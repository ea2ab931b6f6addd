/*
 * Runs two tables of cases through the number filter, one for typed characters and one for whole
 * texts. Each row carries its own rules and the expected answer, so a new rule or edge case needs
 * only a new row.
 */
#include "orvelle/orvelle/ui/controls/number_input_filter.h"

#include <gtest/gtest.h>

namespace {

// The character ch is typed into text with the selection starting at selection_start; negative and
// decimal become the two rule flags. The selection's end is not part of a case because the filter
// does not ask for it.
struct CharCase {
  const char16_t* text;
  size_t selection_start;
  char16_t ch;
  bool negative;
  bool decimal;
  bool accepted;
};

TEST(NumberInputFilterTest, TypedCharacters) {
  const CharCase kCases[] = {
      // Digits and the editing control characters always pass.
      {u"12", 2, u'7', false, false, true},
      {u"12", 0, 1, false, false, true},    // Ctrl+A
      {u"12", 0, 3, false, false, true},    // Ctrl+C
      {u"12", 1, 8, false, false, true},    // Backspace
      {u"12", 0, 22, false, false, true},   // Ctrl+V
      {u"12", 0, 27, false, false, true},   // Escape
      {u"12", 0, 24, false, false, false},  // Ctrl+X is no number input
      {u"12", 2, u'a', true, true, false},
      {u"12", 2, u' ', true, true, false},
      {u"12", 2, u'中', true, true, false},
      // A minus sign: allowed, only at the start, only once.
      {u"12", 0, u'-', false, false, false},
      {u"12", 0, u'-', true, false, true},
      {u"12", 1, u'-', true, false, false},
      {u"-12", 0, u'-', true, false, false},
      {u"", 0, u'-', true, false, true},
      // A point: allowed, after a digit, only once.
      {u"12", 2, u'.', false, false, false},
      {u"12", 2, u'.', false, true, true},
      {u"12", 1, u'.', false, true, true},
      {u"12", 0, u'.', false, true, false},
      {u"", 0, u'.', false, true, false},
      {u"-", 1, u'.', true, true, false},
      {u"1.2", 3, u'.', false, true, false},
  };
  for (const CharCase& c : kCases) {
    NumberInputRules rules{c.negative, c.decimal};
    // The message gives the character as a number and the text only by its length, which with the
    // position is enough to find the row.
    EXPECT_EQ(c.accepted, IsNumberCharAccepted(c.ch, c.text, c.selection_start, rules))
        << "char " << static_cast<int>(c.ch) << " into '" << base::string16(c.text).size()
        << " chars' at " << c.selection_start;
  }
}

// The candidate is the complete text after the paste, so no position is needed.
struct TextCase {
  const char16_t* candidate;
  bool negative;
  bool decimal;
  bool accepted;
};

TEST(NumberInputFilterTest, PastedTexts) {
  const TextCase kCases[] = {
      {u"12", false, false, true},
      {u"12a", true, true, false},
      {u"-1.5", true, true, true},
      {u"-1.5", false, true, false},
      {u"-1.5", true, false, false},
      {u"1-2", true, true, false},
      {u"--1", true, true, false},
      {u".5", true, true, false},
      {u"-.5", true, true, false},
      {u"1.2.3", true, true, false},
      {u"1.", true, true, true},
      {u"１２", false, false, false},  // full-width digits are not digits here
      {u"", false, false, true},
  };
  for (const TextCase& c : kCases) {
    NumberInputRules rules{c.negative, c.decimal};
    // The row's index comes from its address, which works only while c is a reference into kCases;
    // a copy would have an unrelated address.
    EXPECT_EQ(c.accepted, IsNumberTextAccepted(c.candidate, rules))
        << "case " << (&c - kCases);
  }
}

}  // namespace

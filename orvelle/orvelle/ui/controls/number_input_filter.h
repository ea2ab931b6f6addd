// The input rules of a number-only edit: which typed characters and which
// pasted texts it takes. Pure functions, usable on any thread.
#pragma once

#include <cstddef>

#include "base/strings/string16.h"

struct NumberInputRules {
  // One leading minus sign.
  bool allow_negative = false;
  // One decimal point, after a digit.
  bool allow_decimal = false;
};

// Whether a number-only edit holding |text|, whose selection starts at
// |selection_start|, takes the typed character |ch|. Control characters
// for select-all, copy, paste, backspace and escape always pass.
bool IsNumberCharAccepted(char16_t ch, const base::string16& text, size_t selection_start,
                          const NumberInputRules& rules);

// Whether |candidate| (the edit's text with the selection replaced by
// the pasted text) is a text a number-only edit may hold.
bool IsNumberTextAccepted(const base::string16& candidate, const NumberInputRules& rules);

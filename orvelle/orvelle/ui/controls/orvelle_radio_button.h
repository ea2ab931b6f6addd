// The base type of the program's radio buttons, and the counter that hands
// out radio-button group ids. UI thread only, except NextGlobalId.
#pragma once

#include "base/strings/string16.h"
#include "ui/views/controls/button/radio_button.h"

class OrvelleRadioButton : public views::RadioButton {
 public:
  OrvelleRadioButton(const base::string16& text, int group_id);
  ~OrvelleRadioButton() override;
};

// A process-wide counter, incremented atomically; the first call returns 1.
// Callable on any thread.
int NextGlobalId();

// A view for window tests that counts the presses reaching it: whether a
// click got through to a window or was held off by another one.
#pragma once

#include "ui/base/events/event.h"
#include "ui/views/view.h"

class PressCounter : public views::View {
 public:
  int presses() const { return presses_; }
  bool OnMousePressed(const ui::MouseEvent& event) override {
    ++presses_;
    return true;
  }

 private:
  int presses_ = 0;
};

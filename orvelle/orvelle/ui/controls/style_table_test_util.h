// Checks of registered label-button styles against a table of expected
// colours, for tests.
#pragma once

#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"

struct ExpectedButtonStyle {
  int id;
  bool own_disabled;
  SkColor border[4];
  SkColor background[4];
  SkColor text[4];
};

// The disabled entries count only for styles with their own disabled
// colours.
inline void ExpectStyleRegistered(const ExpectedButtonStyle& row) {
  SCOPED_TRACE(row.id);
  LabelButtonStyle style;
  ASSERT_TRUE(OrvelleLabelButton::GetStyle(row.id, &style));
  EXPECT_EQ(row.own_disabled, style.has_disabled_colors);
  for (int i = 0; i < (row.own_disabled ? 4 : 3); ++i) {
    EXPECT_EQ(row.border[i], style.border[i]) << i;
    EXPECT_EQ(row.background[i], style.background[i]) << i;
    EXPECT_EQ(row.text[i], style.text[i]) << i;
  }
}

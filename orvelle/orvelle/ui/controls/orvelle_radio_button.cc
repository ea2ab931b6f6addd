/*
 * Passes text and group straight to the kit; each id is the atomic's previous value plus one.
 */
#include "orvelle/orvelle/ui/controls/orvelle_radio_button.h"

#include <atomic>

OrvelleRadioButton::OrvelleRadioButton(const base::string16& text, int group_id)
    : views::RadioButton(text, group_id) {}

OrvelleRadioButton::~OrvelleRadioButton() = default;

int NextGlobalId() {
  static std::atomic<int> last_id{0};
  return last_id.fetch_add(1) + 1;
}

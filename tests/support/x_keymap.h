// Typing text the X keymap has no keys for. xdotool types such a character
// by binding it to a spare key for that one keystroke and unbinding it
// right after; a busy client may read the key only after the unbinding and
// lose the character. Binding the characters once, before the program
// starts, gives them keys of their own for the whole test.
#pragma once

#include <string>

namespace orvelle_test {

// Binds every character of |utf8| outside ASCII that has no key yet to a
// free keycode of the test display. False when xmodmap is missing or the
// keymap has too few free keycodes.
bool BindCharactersToKeys(const std::string& utf8);

}  // namespace orvelle_test

// Whether Caps Lock is toggled on the display's keyboard right now.
#pragma once

bool IsCapsLockOn();

// Whether the pointer's buttons are down now, wherever the pointer is (the
// drop-downs watch for presses outside themselves). UI thread only.
#pragma once

// ui::EF_LEFT_MOUSE_BUTTON, ui::EF_RIGHT_MOUSE_BUTTON or both, as held now.
int GetPointerButtonsDown();

// Replaces the answer of GetPointerButtonsDown (tests); a negative value
// restores the real one.
void SetPointerButtonsDownForTesting(int buttons);

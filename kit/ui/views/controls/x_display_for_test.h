#ifndef UI_VIEWS_CONTROLS_X_DISPLAY_FOR_TEST_H_
#define UI_VIEWS_CONTROLS_X_DISPLAY_FOR_TEST_H_

namespace views {
namespace test {

// Linking this file gives the test binary an Xvfb of its own for its whole
// run: tests that move the pointer and type with xdotool then share
// neither the pointer nor the keyboard focus with tests running beside
// them. Without Xvfb on the machine the binary keeps the DISPLAY it got.
void UsePrivateXDisplay();

}  // namespace test
}  // namespace views

#endif  // UI_VIEWS_CONTROLS_X_DISPLAY_FOR_TEST_H_

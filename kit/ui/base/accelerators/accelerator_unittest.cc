/*
 * Checks how accelerators compare and print, and in what order AcceleratorManager asks their
 * targets. The manager tests share one pattern: fake targets append their names to a log owned by
 * the test, so after Process() the log shows who was asked and in what order. A target's answer is
 * fixed when it is built, while its enabled flag and press callback can be changed later.
 */
#include "ui/base/accelerators/accelerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/base/accelerators/accelerator_manager.h"

namespace ui {
namespace {

class Target : public AcceleratorTarget {
 public:
  Target(std::vector<std::string>* log, std::string name, bool handles)
      : log_(log), name_(std::move(name)), handles_(handles) {}

  bool AcceleratorPressed(const Accelerator&) override {
    log_->push_back(name_);
    // Runs after the name is logged and before the answer is given, so a callback can change the
    // manager while Process() is still going through its targets.
    if (on_press)
      on_press();
    return handles_;
  }
  bool CanHandleAccelerators() const override { return enabled; }

  bool enabled = true;
  std::function<void()> on_press;

 private:
  // Not owned; the log must outlive the target's last press.
  std::vector<std::string>* log_;
  std::string name_;
  bool handles_;
};

TEST(AcceleratorTest, EqualityIgnoresNonModifierFlagsAndText) {
  // The mouse button bit must drop out of the comparison, but the event type still counts, as the
  // released copy below shows.
  Accelerator a(VKEY_A, EF_CONTROL_DOWN | EF_LEFT_MOUSE_BUTTON);
  EXPECT_EQ(Accelerator(VKEY_A, EF_CONTROL_DOWN), a);
  Accelerator released(VKEY_A, EF_CONTROL_DOWN);
  released.set_type(ET_KEY_RELEASED);
  EXPECT_NE(a, released);
  EXPECT_EQ(u"Ctrl+Shift+A", Accelerator(VKEY_A, EF_CONTROL_DOWN | EF_SHIFT_DOWN).GetShortcutText());
  EXPECT_EQ(u"Alt+F4", Accelerator(VKEY_F4, EF_ALT_DOWN).GetShortcutText());
  EXPECT_EQ(u"Esc", Accelerator(VKEY_ESCAPE, 0).GetShortcutText());
}

TEST(AcceleratorManagerTest, LatestFirstPriorityFirstAndSkipsDisabled) {
  std::vector<std::string> log;
  Target older(&log, "older", true), newer(&log, "newer", false), high(&log, "high", false);
  AcceleratorManager manager;
  const Accelerator enter(VKEY_RETURN, 0);
  manager.Register(enter, AcceleratorManager::kNormalPriority, &older);
  manager.Register(enter, AcceleratorManager::kNormalPriority, &newer);
  manager.Register(enter, AcceleratorManager::kHighPriority, &high);
  EXPECT_TRUE(manager.HasPriorityHandler(enter));
  EXPECT_TRUE(manager.Process(enter));
  // high and newer decline, so the press falls through to older, which was registered first and is
  // asked last.
  EXPECT_EQ((std::vector<std::string>{"high", "newer", "older"}), log);

  log.clear();
  // newer stays registered but is passed over without being asked, so its name must not show up in
  // the log.
  newer.enabled = false;
  manager.Unregister(enter, &high);
  EXPECT_FALSE(manager.HasPriorityHandler(enter));
  EXPECT_TRUE(manager.Process(enter));
  EXPECT_EQ((std::vector<std::string>{"older"}), log);
  EXPECT_FALSE(manager.Process(Accelerator(VKEY_ESCAPE, 0)));
}

TEST(AcceleratorManagerTest, TargetMayUnregisterWhileHandling) {
  std::vector<std::string> log;
  AcceleratorManager manager;
  const Accelerator escape(VKEY_ESCAPE, 0);
  Target first(&log, "first", false), second(&log, "second", true);
  // Registered before first, so that first is asked before it.
  manager.Register(escape, AcceleratorManager::kNormalPriority, &second);
  manager.Register(escape, AcceleratorManager::kNormalPriority, &first);
  // first removes its own entry in the middle of Process(), which must still go on to second.
  first.on_press = [&] { manager.UnregisterAll(&first); };
  EXPECT_TRUE(manager.Process(escape));
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), log);
  EXPECT_EQ(&second, manager.GetCurrentTarget(escape));
}

}  // namespace
}  // namespace ui

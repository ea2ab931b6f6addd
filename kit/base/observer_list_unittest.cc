/*
 * Tests what happens when observers are added or removed, or the list itself is destroyed, in the
 * middle of a pass. Recorders log their own address and then run an optional hook, which makes the
 * change from inside the notification. The log then shows who was called and in what order.
 */
#include "base/observer_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace base {
namespace {

class Observer {
 public:
  virtual ~Observer() = default;
  virtual void Notify() = 0;
};

class Recorder : public Observer {
 public:
  explicit Recorder(std::vector<Recorder*>* log) : log_(log) {}
  void Notify() override {
    log_->push_back(this);
    if (on_notify) on_notify();
  }
  std::function<void()> on_notify;

 private:
  std::vector<Recorder*>* log_;
};

TEST(ObserverListTest, RemovalDuringNotificationSkipsTheRemoved) {
  std::vector<Recorder*> log;
  Recorder a(&log), b(&log), c(&log);
  ObserverList<Observer> list;
  list.AddObserver(&a);
  list.AddObserver(&b);
  list.AddObserver(&c);
  // Removal during a pass only nulls the slots, so c stays at index 2. Erasing both would move c
  // to index 0 while the iterator already stands at 1, and c would be missed.
  a.on_notify = [&] {
    list.RemoveObserver(&b);
    list.RemoveObserver(&a);
  };
  FOR_EACH_OBSERVER(Observer, list, Notify());
  EXPECT_EQ((std::vector<Recorder*>{&a, &c}), log);
  EXPECT_FALSE(list.HasObserver(&a));
  EXPECT_TRUE(list.HasObserver(&c));
}

TEST(ObserverListTest, AddedDuringNotificationDependsOnType) {
  for (auto type : {ObserverList<Observer>::NOTIFY_ALL, ObserverList<Observer>::NOTIFY_EXISTING_ONLY}) {
    std::vector<Recorder*> log;
    Recorder a(&log), late(&log);
    ObserverList<Observer> list(type);
    list.AddObserver(&a);
    a.on_notify = [&] {
      if (!list.HasObserver(&late)) list.AddObserver(&late);
    };
    FOR_EACH_OBSERVER(Observer, list, Notify());
    // NOTIFY_ALL checks against the current size, so it reaches the new entry at index 1.
    // NOTIFY_EXISTING_ONLY fixed its limit at 1 when the pass began.
    size_t expected = type == ObserverList<Observer>::NOTIFY_ALL ? 2 : 1;
    EXPECT_EQ(expected, log.size());
  }
}

TEST(ObserverListTest, AddingTwiceKeepsOneEntry) {
  std::vector<Recorder*> log;
  Recorder a(&log);
  ObserverList<Observer> list;
  list.AddObserver(&a);
  // The second add finds the pointer in the list and returns before storing it again.
  list.AddObserver(&a);
  FOR_EACH_OBSERVER(Observer, list, Notify());
  EXPECT_EQ(1u, log.size());
}

TEST(ObserverListTest, ListMayBeDestroyedDuringNotification) {
  std::vector<Recorder*> log;
  Recorder a(&log), b(&log);
  auto list = std::make_unique<ObserverList<Observer>>();
  list->AddObserver(&a);
  list->AddObserver(&b);
  // The iterator holds a weak pointer to the list, so after the reset GetNext returns null and b
  // is not called.
  a.on_notify = [&] { list.reset(); };
  ObserverList<Observer>* raw = list.get();
  // The macro uses its list argument only before the first call, so raw is not touched once it
  // dangles.
  FOR_EACH_OBSERVER(Observer, *raw, Notify());
  EXPECT_EQ((std::vector<Recorder*>{&a}), log);
}

}  // namespace
}  // namespace base

// base::ObserverList: a list of observers that may change while it is being
// notified.
//
//   base::ObserverList<Observer> observers_;
//   FOR_EACH_OBSERVER(Observer, observers_, OnSceneChanged(name));
//
// An observer added during a notification is notified in that pass too
// (NOTIFY_ALL, the default) or only from the next one (NOTIFY_EXISTING_ONLY).
// An observer removed during a notification is skipped from then on; the
// list compacts after the outermost pass. Adding an observer twice is a
// debug error ("Observers can only be added once!") and does nothing.
// The list may be destroyed during a notification. Not thread safe: use it
// on one thread. With check_empty the list must be empty when destroyed.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/logging.h"
#include "base/memory/weak_ptr.h"

namespace base {

template <class ObserverType>
class ObserverListBase : public SupportsWeakPtr<ObserverListBase<ObserverType>> {
 public:
  enum NotificationType { NOTIFY_ALL, NOTIFY_EXISTING_ONLY };

  class Iterator {
   public:
    explicit Iterator(ObserverListBase<ObserverType>& list)
        : list_(list.AsWeakPtr()),
          index_(0),
          max_index_(list.type_ == NOTIFY_ALL ? static_cast<size_t>(-1) : list.observers_.size()) {
      ++list.notify_depth_;
    }
    ~Iterator() {
      if (list_ && --list_->notify_depth_ == 0) list_->Compact();
    }

    // The next observer, or null at the end.
    ObserverType* GetNext() {
      if (!list_) return nullptr;
      std::vector<ObserverType*>& observers = list_->observers_;
      size_t max_index = std::min(max_index_, observers.size());
      while (index_ < max_index && !observers[index_]) ++index_;
      return index_ < max_index ? observers[index_++] : nullptr;
    }

   private:
    WeakPtr<ObserverListBase<ObserverType>> list_;
    size_t index_;
    size_t max_index_;
  };

  ObserverListBase() = default;
  explicit ObserverListBase(NotificationType type) : type_(type) {}

  void AddObserver(ObserverType* obs) {
    if (std::find(observers_.begin(), observers_.end(), obs) != observers_.end()) {
      NOTREACHED() << "Observers can only be added once!";
      return;
    }
    observers_.push_back(obs);
  }

  void RemoveObserver(ObserverType* obs) {
    auto it = std::find(observers_.begin(), observers_.end(), obs);
    if (it == observers_.end()) return;
    if (notify_depth_ > 0)
      *it = nullptr;
    else
      observers_.erase(it);
  }

  bool HasObserver(const ObserverType* observer) const {
    return std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
  }

  void Clear() {
    if (notify_depth_ > 0)
      std::fill(observers_.begin(), observers_.end(), nullptr);
    else
      observers_.clear();
  }

  // False only when no observer is registered (removed ones may still count
  // during a notification).
  bool might_have_observers() const { return !observers_.empty(); }

 protected:
  size_t size() const { return observers_.size(); }
  void Compact() { std::erase(observers_, nullptr); }

 private:
  std::vector<ObserverType*> observers_;
  int notify_depth_ = 0;
  NotificationType type_ = NOTIFY_ALL;
};

template <class ObserverType, bool check_empty = false>
class ObserverList : public ObserverListBase<ObserverType> {
 public:
  typedef typename ObserverListBase<ObserverType>::NotificationType NotificationType;

  ObserverList() = default;
  explicit ObserverList(NotificationType type) : ObserverListBase<ObserverType>(type) {}

  ~ObserverList() {
    if (check_empty) {
      ObserverListBase<ObserverType>::Compact();
      if (ObserverListBase<ObserverType>::size() != 0) std::abort();
    }
  }
};

}  // namespace base

// Older code names the list without its namespace.
using base::ObserverList;
using base::ObserverListBase;

#define FOR_EACH_OBSERVER(ObserverType, observer_list, func)                   \
  do {                                                                        \
    if ((observer_list).might_have_observers()) {                             \
      typename ::base::ObserverListBase<ObserverType>::Iterator it_inside_observer_macro(observer_list); \
      ObserverType* obs;                                                      \
      while ((obs = it_inside_observer_macro.GetNext()) != nullptr) obs->func; \
    }                                                                         \
  } while (0)

// NotificationService: synchronous, typed broadcasts within one
// thread.
//
// A thread that uses notifications creates one service (the UI thread's
// main parts, each named sub-thread); current() finds the calling thread's.
// Notify calls every observer registered for the type, synchronously and on
// the calling thread: first those registered for all sources, then those
// for this source, each group in registration order. Observers added during
// a notification are called in it too; removed ones are skipped.
// Null details are meaningful for some types. Use it on its own thread only.
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_source.h"
#include "base/observer_list.h"

class NotificationService {
 public:
  NotificationService();
  NotificationService(const NotificationService&) = delete;
  NotificationService& operator=(const NotificationService&) = delete;
  ~NotificationService();

  // The calling thread's service, or null.
  static NotificationService* current();

  // Registrations observing every source of a type use this source.
  static Source<void> AllSources() { return Source<void>(nullptr); }
  static Details<void> NoDetails() { return Details<void>(nullptr); }

  void Notify(int type, const NotificationSource& source, const NotificationDetails& details);

 private:
  friend class NotificationRegistrar;

  typedef base::ObserverList<NotificationObserver> NotificationObserverList;
  typedef std::map<std::pair<int, const void*>, std::unique_ptr<NotificationObserverList>> ObserverMap;

  // Use NotificationRegistrar, which removes its registrations for you.
  void AddObserver(NotificationObserver* observer, int type, const NotificationSource& source);
  void RemoveObserver(NotificationObserver* observer, int type, const NotificationSource& source);

  ObserverMap observers_;
};


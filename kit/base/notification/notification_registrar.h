// NotificationRegistrar: an observer's registrations with the calling
// thread's NotificationService, removed when the registrar dies.
//
//   class Panel : public NotificationObserver {
//     Panel() { registrar_.Add(this, NOTIFICATION_STREAMING_ERROR,
//                              NotificationService::AllSources()); }
//     void Observe(int type, const NotificationSource& source,
//                  const NotificationDetails& details) override;
//     NotificationRegistrar registrar_;
//   };
//
// Use it on the thread whose service it registers with. Adding the same
// registration twice is a debug error and registers once.
#pragma once

#include <vector>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_source.h"

class NotificationRegistrar {
 public:
  NotificationRegistrar() = default;
  NotificationRegistrar(const NotificationRegistrar&) = delete;
  NotificationRegistrar& operator=(const NotificationRegistrar&) = delete;
  ~NotificationRegistrar() { RemoveAll(); }

  void Add(NotificationObserver* observer, int type, const NotificationSource& source);
  void Remove(NotificationObserver* observer, int type, const NotificationSource& source);
  void RemoveAll();
  bool IsEmpty() const { return registered_.empty(); }
  bool IsRegistered(NotificationObserver* observer, int type, const NotificationSource& source) const;

 private:
  struct Record {
    NotificationObserver* observer;
    int type;
    NotificationSource source;
    bool operator==(const Record& other) const {
      return observer == other.observer && type == other.type && source == other.source;
    }
  };
  std::vector<Record> registered_;
};


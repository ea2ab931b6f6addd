// The receiver of notifications; see NotificationRegistrar for how to
// register one.
#pragma once

#include "base/notification/notification_source.h"

class NotificationObserver {
 public:
  virtual void Observe(int type, const NotificationSource& source, const NotificationDetails& details) = 0;

 protected:
  virtual ~NotificationObserver() = default;
};


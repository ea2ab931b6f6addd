/*
 * Keeps a record of each registration made through it, so that all can be undone together. Add
 * enters a registration in the service and then in the records; removal works from the records, so
 * it touches only what this registrar added. The service is looked up by thread on each call, so
 * calls from another thread would reach a different service or none.
 */
#include "base/notification/notification_registrar.h"

#include <algorithm>

#include "base/logging.h"
#include "base/notification/notification_service.h"

void NotificationRegistrar::Add(NotificationObserver* observer, int type, const NotificationSource& source) {
  if (IsRegistered(observer, type, source)) {
    NOTREACHED() << "Duplicate registration for type " << type;
    return;
  }
  NotificationService* service = NotificationService::current();
  CHECK(service) << "This thread has no NotificationService";
  service->AddObserver(observer, type, source);
  registered_.push_back({observer, type, source});
}

void NotificationRegistrar::Remove(NotificationObserver* observer, int type, const NotificationSource& source) {
  Record record{observer, type, source};
  auto it = std::find(registered_.begin(), registered_.end(), record);
  if (it == registered_.end()) return;
  // The record goes even when the thread has no service any more.
  registered_.erase(it);
  if (NotificationService* service = NotificationService::current())
    service->RemoveObserver(observer, type, source);
}

void NotificationRegistrar::RemoveAll() {
  // The service may already be gone at thread exit; then there is nothing
  // left to remove from.
  NotificationService* service = NotificationService::current();
  if (service) {
    for (const Record& record : registered_) service->RemoveObserver(record.observer, record.type, record.source);
  }
  // Clearing makes a repeated call harmless, such as the destructor's after an explicit RemoveAll.
  registered_.clear();
}

bool NotificationRegistrar::IsRegistered(NotificationObserver* observer, int type,
                                         const NotificationSource& source) const {
  Record record{observer, type, source};
  return std::find(registered_.begin(), registered_.end(), record) != registered_.end();
}


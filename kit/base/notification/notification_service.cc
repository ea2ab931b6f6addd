/*
 * Routes each notification through a map from type and source pointer to a list of observers. A
 * thread-local pointer, set by the constructor and cleared by the destructor, lets code on the
 * thread find its service. Registrations for all sources sit under the null pointer.
 */
#include "base/notification/notification_service.h"

#include "base/logging.h"

namespace {
thread_local NotificationService* g_current_service = nullptr;
}  // namespace

NotificationService::NotificationService() {
  DCHECK(!g_current_service) << "One NotificationService per thread";
  g_current_service = this;
}

NotificationService::~NotificationService() {
  if (g_current_service == this) g_current_service = nullptr;
}

NotificationService* NotificationService::current() { return g_current_service; }

void NotificationService::AddObserver(NotificationObserver* observer, int type, const NotificationSource& source) {
  // Indexing inserts a null entry for a new key, so the list is made on first use.
  auto& list = observers_[{type, source.map_key()}];
  if (!list) list = std::make_unique<NotificationObserverList>();
  list->AddObserver(observer);
}

void NotificationService::RemoveObserver(NotificationObserver* observer, int type,
                                         const NotificationSource& source) {
  auto it = observers_.find({type, source.map_key()});
  if (it != observers_.end()) it->second->RemoveObserver(observer);
}

void NotificationService::Notify(int type, const NotificationSource& source, const NotificationDetails& details) {
  // Lists are never erased, so they outlive a notification that changes
  // the registrations.
  auto notify = [&](const void* key) {
    // The second lookup happens after the first pass, so it finds a list that an observer created
    // during that pass.
    auto it = observers_.find({type, key});
    if (it == observers_.end()) return;
    FOR_EACH_OBSERVER(NotificationObserver, *it->second, Observe(type, source, details));
  };
  notify(AllSources().map_key());
  // A null source has the same key as AllSources; without this test its observers would be called
  // twice.
  if (source != AllSources()) notify(source.map_key());
}


// Typed sending and reading of the program's notifications: the details
// type of each notification type comes from orvelle_notification_details.h,
// so a sender cannot pass, and an observer cannot read, the wrong record.
#pragma once

#include <type_traits>

#include "base/notification/notification_service.h"
#include "base/notification/notification_source.h"
#include "orvelle/orvelle/orvelle_notification_details.h"

namespace orvelle {

// Sends |type| from no particular source. |details| belongs to the caller
// and only needs to live for the call; null for a type without details.
template <int type>
void Notify(const NotificationDetailsOf<type>* details = nullptr) {
  using T = NotificationDetailsOf<type>;
  if constexpr (std::is_same_v<T, NoDetails>) {
    NotificationService::current()->Notify(type, NotificationService::AllSources(),
                                           NotificationService::NoDetails());
  } else {
    NotificationService::current()->Notify(type, NotificationService::AllSources(),
                                           Details<T>(const_cast<T*>(details)));
  }
}

// The details an observer received for |type|; null when none came.
template <int type>
const NotificationDetailsOf<type>* GetDetails(const NotificationDetails& details) {
  static_assert(!std::is_same_v<NotificationDetailsOf<type>, NoDetails>, "this notification has no details");
  return Details<const NotificationDetailsOf<type>>(details).ptr();
}

}  // namespace orvelle

/*
 * Sends three notification types through a local service and checks what one observer decoded from
 * each, including a null details pointer. Notify reaches the service as the current one, so the
 * service has to exist before anything is added or sent.
 */
#include "orvelle/orvelle/orvelle_notifications.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"

namespace orvelle {
namespace {

// Keeps every received type in arrival order and turns missing details into marker values, so the
// test can tell null from a real record.
class Recorder : public NotificationObserver {
 public:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override {
    types.push_back(type);
    if (type == NOTIFICATION_RECORDING_STOPPED) {
      const RecordingStatusDetails* status = GetDetails<NOTIFICATION_RECORDING_STOPPED>(details);
      stopped_path = status ? status->path : "<none>";
    }
    if (type == NOTIFICATION_DEFERRED_71) {
      const int* value = GetDetails<NOTIFICATION_DEFERRED_71>(details);
      // A null becomes -1, so the two sends of 71 leave {-1, 1}.
      deferred_values.push_back(value ? *value : -1);
    }
  }

  std::vector<int> types;
  std::string stopped_path;
  std::vector<int> deferred_values;
};

TEST(OrvelleNotificationsTest, DetailsArriveAsTheirOwnType) {
  NotificationService service;
  Recorder recorder;
  // Declared last and so destroyed first, while the recorder and the service it refers to still
  // exist.
  NotificationRegistrar registrar;
  for (int type : {NOTIFICATION_APP_TERMINATING, NOTIFICATION_RECORDING_STOPPED, NOTIFICATION_DEFERRED_71})
    registrar.Add(&recorder, type, NotificationService::AllSources());

  Notify<NOTIFICATION_APP_TERMINATING>();
  const RecordingStatusDetails stopped{"/videos/20260101-120000.flv", 4, u""};
  Notify<NOTIFICATION_RECORDING_STOPPED>(&stopped);
  // 71 comes without details from one sender and with int 1 from others.
  Notify<NOTIFICATION_DEFERRED_71>();
  const int one = 1;
  Notify<NOTIFICATION_DEFERRED_71>(&one);

  EXPECT_EQ(recorder.types, (std::vector<int>{3, 23, 71, 71}));
  EXPECT_EQ(recorder.stopped_path, "/videos/20260101-120000.flv");
  EXPECT_EQ(recorder.deferred_values, (std::vector<int>{-1, 1}));
}

}  // namespace
}  // namespace orvelle

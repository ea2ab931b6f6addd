/*
 * Tests delivery by type and source, and the clean-up done by registrars, by comparing a shared
 * log of strings with the expected calls. Each test declares the service and the log before the
 * recorders, so both still exist when the recorders' registrars unregister.
 */
#include "base/notification/notification_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/notification/notification_registrar.h"

namespace {

const int kTypeA = 3;
const int kTypeB = 4;

// Owns its registrar, so destroying a recorder ends its registrations. The entry is logged before
// the hook runs, so it is kept whatever the hook changes.
class Recorder : public NotificationObserver {
 public:
  Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override {
    int* value = Details<int>(details).ptr();
    log_->push_back(name_ + ":" + std::to_string(type) + ":" + (value ? std::to_string(*value) : "null"));
    if (on_observe) on_observe();
  }
  std::function<void()> on_observe;
  NotificationRegistrar registrar;

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

TEST(NotificationServiceTest, DeliversByTypeAndSourceSynchronously) {
  NotificationService service;
  std::vector<std::string> log;
  // Only the addresses of these two matter: a source is matched by pointer, not by value.
  int sender = 0, other_sender = 0;
  Recorder specific(&log, "specific"), all(&log, "all"), other_type(&log, "b");
  specific.registrar.Add(&specific, kTypeA, Source<int>(&sender));
  all.registrar.Add(&all, kTypeA, NotificationService::AllSources());
  other_type.registrar.Add(&other_type, kTypeB, NotificationService::AllSources());
  EXPECT_TRUE(specific.registrar.IsRegistered(&specific, kTypeA, Source<int>(&sender)));

  int detail = 7;
  service.Notify(kTypeA, Source<int>(&sender), Details<int>(&detail));
  // "specific" registered first but is logged second, because observers of all sources are called
  // before those of one source.
  EXPECT_EQ((std::vector<std::string>{"all:3:7", "specific:3:7"}), log);
  log.clear();
  service.Notify(kTypeA, Source<int>(&other_sender), NotificationService::NoDetails());
  EXPECT_EQ((std::vector<std::string>{"all:3:null"}), log);
}

TEST(NotificationServiceTest, RegistrarRemovesItsRegistrations) {
  NotificationService service;
  std::vector<std::string> log;
  {
    // The inner scope destroys this recorder before Notify; a registration left behind would make
    // the service call a dead object.
    Recorder gone(&log, "gone");
    gone.registrar.Add(&gone, kTypeA, NotificationService::AllSources());
  }
  Recorder stays(&log, "stays");
  stays.registrar.Add(&stays, kTypeA, NotificationService::AllSources());
  Recorder removes(&log, "removes");
  // Must be registered after "stays", so that the hook runs before this recorder's turn comes.
  removes.registrar.Add(&removes, kTypeA, NotificationService::AllSources());
  // Removing a later observer during the notification skips it.
  stays.on_observe = [&] { removes.registrar.RemoveAll(); };
  service.Notify(kTypeA, NotificationService::AllSources(), NotificationService::NoDetails());
  // A single "stays" entry also shows that notifying with AllSources as the source delivers once.
  EXPECT_EQ((std::vector<std::string>{"stays:3:null"}), log);
  EXPECT_TRUE(removes.registrar.IsEmpty());
  EXPECT_EQ(&service, NotificationService::current());
}

}  // namespace

// A service core signed in as the local site's demo streamer, with the
// demo room as its room, for tests that call the site through the core on
// the current thread's loop. Header only: the tests that use it link the
// service core already.
#pragma once

#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "base/memory/ref_counted.h"
#include "base/thread_task_runner_handle.h"
#include "secret/public/user_context.h"
#include "secret/secret_core_impl.h"
#include "tests/support/site_process.h"

namespace orvelle_test {

// |data_dir| holds the core's files; Shutdown() the core before removing it.
inline scoped_refptr<secret::SecretCoreImpl> StartSignedInCore(SiteProcess* site, const std::string& data_dir) {
  secret::SecretCoreImpl::Options options;
  options.site_url = site->base_url();
  auto core = base::MakeRefCounted<secret::SecretCoreImpl>(options);
  core->Initialize(base::ThreadTaskRunnerHandle::Get(), data_dir, nullptr);
  core->SetLoginInfo(false, site->demo_uid(), SiteProcess::kDemoUser, site->Login(), "", time(nullptr) + 3600, "", "",
                     false);
  core->user_context()->set_room_id(site->demo_room_id());
  return core;
}

// A fixture on |Base| with one site for the whole suite and, for each test,
// a signed-in core in a folder of its own that the test's end removes.
// Every test starts without faults.
template <typename Base>
class SignedInSiteTest : public Base {
 protected:
  static void SetUpTestSuite() {
    Base::SetUpTestSuite();
    site_ = new SiteProcess();
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    Base::SetUp();
    ASSERT_TRUE(site_->ok()) << site_->error();
    site_->Admin("DELETE", "/admin/faults");
    char pattern[] = "/tmp/signed_in_site_XXXXXX";
    dir_ = mkdtemp(pattern);
    core_ = StartSignedInCore(site_, dir_);
  }

  void TearDown() override {
    Base::TearDown();
    core_->Shutdown();
    std::filesystem::remove_all(dir_);
  }

  static inline SiteProcess* site_ = nullptr;
  std::string dir_;
  scoped_refptr<secret::SecretCoreImpl> core_;
};

}  // namespace orvelle_test

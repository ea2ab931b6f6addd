// The process object: the profiles, the service core, the application
// object and the module reference count that keeps the UI loop running.
// There is one per process, reached through GetOrvelleProcess. UI thread
// only.
#pragma once

#include <string>

#include "base/memory/ref_counted.h"

class OrvelleCommandOwner;
class OrvelleDatabase;
class Profile;
class VideoArchiveList;
class VideoCompressionService;

namespace orvelle {
class VideoUploadManager;
}

namespace secret {
class SecretCore;
}

class OrvelleProcess {
 public:
  virtual ~OrvelleProcess() = default;

  // Module references: the application object holds one, open menus hold
  // theirs. Releasing the last one quits the UI loop.
  virtual unsigned AddRefModule() = 0;
  virtual unsigned ReleaseModule() = 0;
  virtual bool IsShuttingDown() = 0;

  virtual const std::string& GetApplicationLocale() = 0;
  virtual void SetApplicationLocale(const std::string& locale) = 0;

  // Null before the login.
  virtual secret::SecretCore* secret_core() = 0;
  virtual Profile* global_profile() = 0;
  virtual Profile* profile() = 0;
  // The local database, from the login until shutdown; only the DB thread
  // may use it (post every operation there). Null outside that span.
  virtual OrvelleDatabase* database() = 0;

  virtual void set_orvelle_obs(OrvelleCommandOwner* obs) = 0;
  virtual scoped_refptr<OrvelleCommandOwner> orvelle_obs() = 0;

  virtual bool is_relogin_requested() = 0;
  // Remembers that the user asked to log in again (the run ends with exit
  // code 1), then logs out at the service core.
  virtual void RequestRelogin() = 0;
  virtual void HandleLoginExpired() = 0;

  virtual bool is_first_run() = 0;
  virtual bool is_updated_run() = 0;

  // The upload mode's services, from its start to its end; null otherwise.
  virtual VideoCompressionService* video_compression_service() = 0;
  virtual orvelle::VideoUploadManager* video_upload_manager() = 0;
  virtual VideoArchiveList* video_archive_list() = 0;
};

OrvelleProcess* GetOrvelleProcess();

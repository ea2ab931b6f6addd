#include "orvelle/orvelle/ui/kessamo/controls/process_image_downloads.h"

#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/ui/kessamo/controls/image_download.h"
#include "secret/public/secret_core.h"

namespace {

// Null before the login, when there is no service core yet.
secret::DanmakuQinaService* ProcessDownloadService() {
  OrvelleProcess* process = GetOrvelleProcess();
  secret::SecretCore* core = process ? process->secret_core() : nullptr;
  return core ? core->danmaku_qina_service() : nullptr;
}

}  // namespace

void InstallProcessImageDownloads() { SetImageDownloadServiceGetter(&ProcessDownloadService); }

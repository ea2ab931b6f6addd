/*
 * Downloads two pictures by address through the core and reports each to its own delegate method.
 * Both public methods share one path, and a flag bound into the reply tells them apart, so the two
 * may finish in either order.
 */
#include "orvelle/orvelle/kessamo/colive/colive_avatar_downloader.h"

#include "base/bind.h"
#include "secret/public/danmaku_qina_service.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"

namespace orvelle {

ColiveAvatarDownloader::ColiveAvatarDownloader(secret::SecretCore* core, Delegate* delegate)
    : core_(core), delegate_(delegate) {}

ColiveAvatarDownloader::~ColiveAvatarDownloader() = default;

void ColiveAvatarDownloader::DownloadFirst(const std::string& url) {
  Download(url, true);
}

void ColiveAvatarDownloader::DownloadSecond(const std::string& url) {
  Download(url, false);
}

void ColiveAvatarDownloader::Download(const std::string& url, bool first) {
  if (!core_)
    return;
  secret::RequestHandle request;
  // The bound flag comes first in OnDownloaded(), ahead of the success and bytes the service
  // supplies when the reply runs.
  core_->danmaku_qina_service()->DownloadData(
      &request, url, base::Bind(&ColiveAvatarDownloader::OnDownloaded, weak_factory_.GetWeakPtr(), first));
  StartSecretRequest(&request);
}

void ColiveAvatarDownloader::OnDownloaded(bool first, bool success, const std::string& bytes) {
  if (!delegate_)
    return;
  if (first)
    delegate_->OnFirstDownloaded(success, bytes);
  else
    delegate_->OnSecondDownloaded(success, bytes);
}

}  // namespace orvelle

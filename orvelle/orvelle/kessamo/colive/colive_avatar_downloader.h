#ifndef ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_AVATAR_DOWNLOADER_H_
#define ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_AVATAR_DOWNLOADER_H_

#include <string>

#include "base/memory/weak_ptr.h"

namespace secret {
class SecretCore;
}

namespace orvelle {

// The two avatars of a PK's balance card, downloaded independently through
// the service core. Replies are bound to this object's weak pointer: a
// downloader destroyed first reports nothing. UI thread only.
class ColiveAvatarDownloader {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void OnFirstDownloaded(bool success, const std::string& bytes) = 0;
    virtual void OnSecondDownloaded(bool success, const std::string& bytes) = 0;
  };

  // With |core| null nothing is downloaded.
  ColiveAvatarDownloader(secret::SecretCore* core, Delegate* delegate);
  virtual ~ColiveAvatarDownloader();
  ColiveAvatarDownloader(const ColiveAvatarDownloader&) = delete;
  ColiveAvatarDownloader& operator=(const ColiveAvatarDownloader&) = delete;

  void DownloadFirst(const std::string& url);
  void DownloadSecond(const std::string& url);

 private:
  void Download(const std::string& url, bool first);
  void OnDownloaded(bool first, bool success, const std::string& bytes);

  secret::SecretCore* core_;
  Delegate* delegate_;
  base::WeakPtrFactory<ColiveAvatarDownloader> weak_factory_{this};
};

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_AVATAR_DOWNLOADER_H_

/*
 * Fetches server pictures for the views and turns their bytes into images. StartImageDownload()
 * asks the installed getter for the service on each call and hands it the URL, the byte limit and
 * the caller's reply. DecodeServerImage() is the separate second step: it checks the byte count,
 * then the declared size, and decodes last. The getter is the state shared by these functions and
 * has no lock.
 */
#include "orvelle/orvelle/ui/kessamo/controls/image_download.h"

#include "base/logging.h"
#include "orvelle/orvelle/ui/image_util/image_decoder.h"
#include "secret/public/danmaku_qina_service.h"
#include "secret/public/start_secret_request.h"

namespace {

ImageDownloadServiceGetter g_service_getter = nullptr;

}  // namespace

void SetImageDownloadServiceGetter(ImageDownloadServiceGetter getter) {
  g_service_getter = getter;
}

secret::DanmakuQinaService* GetImageDownloadService() {
  return g_service_getter ? g_service_getter() : nullptr;
}

bool StartImageDownload(const std::string& url,
                        const base::Callback<void(bool ok, const std::string& bytes)>& reply) {
  secret::DanmakuQinaService* service = GetImageDownloadService();
  if (!service) {
    LOG(WARNING) << "Image download skipped: no service core yet";
    // |reply| has not been passed on here, so a caller that gets false must not wait for it.
    return false;
  }
  secret::RequestHandle request;
  service->DownloadDataWithLimit(&request, url, kMaxServerImageBytes, reply);
  orvelle::StartSecretRequest(&request);
  return true;
}

gfx::ImageSkia DecodeServerImage(const std::string& bytes) {
  if (bytes.size() > kMaxServerImageBytes) {
    LOG(WARNING) << "Downloaded image refused: " << bytes.size() << " bytes";
    return gfx::ImageSkia();
  }
  // The declared size is checked before any pixel is allocated; a picture
  // whose size cannot be read would not decode either.
  gfx::Size size;
  if (!orvelle::ReadEncodedImageSize(bytes.data(), bytes.size(), &size)) {
    LOG(WARNING) << "Downloaded image refused: unknown format or size";
    return gfx::ImageSkia();
  }
  // A picture of 4096 x 4096 still passes, while 4097 x 2 is refused for its width alone.
  if (size.width() > kMaxServerImageSide || size.height() > kMaxServerImageSide ||
      static_cast<int64_t>(size.width()) * size.height() > kMaxServerImagePixels) {
    LOG(WARNING) << "Downloaded image refused: " << size.width() << "x" << size.height();
    return gfx::ImageSkia();
  }
  return orvelle::DecodeImage(bytes.data(), bytes.size());
}

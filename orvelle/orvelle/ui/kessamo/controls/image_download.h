// Where the image views download server-supplied pictures (the service
// core's resource download), and the limits such pictures are held to
// before they are decoded. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/callback.h"
#include "ui/gfx/image/image_skia.h"

namespace secret {
class DanmakuQinaService;
}

// Pictures from the site are avatars, gifts and badges: a few hundred
// pixels. A bigger file or picture is refused rather than held in memory.
constexpr size_t kMaxServerImageBytes = 8 * 1024 * 1024;
constexpr int kMaxServerImageSide = 4096;
constexpr int64_t kMaxServerImagePixels = 4096 * 4096;

// The service that image views download through; null (nothing is
// downloaded) until the program installs its getter, and whenever the
// getter has no service (before the login).
using ImageDownloadServiceGetter = secret::DanmakuQinaService* (*)();
void SetImageDownloadServiceGetter(ImageDownloadServiceGetter getter);
secret::DanmakuQinaService* GetImageDownloadService();

// Starts a download of |url| whose reply comes back on this thread; false
// when there is no service to download through.
bool StartImageDownload(const std::string& url,
                        const base::Callback<void(bool ok, const std::string& bytes)>& reply);

// The picture in downloaded |bytes|, or an empty image when the bytes are
// over the size limit, declare a picture over the limits, or do not decode.
gfx::ImageSkia DecodeServerImage(const std::string& bytes);

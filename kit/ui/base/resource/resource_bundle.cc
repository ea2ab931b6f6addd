/*
 * Owns the one shared bundle, fills it with packs and answers lookups by id from them.
 * InitSharedInstanceWithLocale loads the common packs and then the locale pack, so the resource
 * folder and the embedded pack have to be set before it. Texts come from the locale pack first and
 * then from the common packs in load order; images are decoded from PNG data by a source that asks
 * the bundle for the pack of each scale. Images and fonts are built on first use and kept, which
 * is why callers can hold on to pointers and references.
 */
#include "ui/base/resource/resource_bundle.h"

#include <algorithm>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_service.h"
#include "base/base_paths.h"
#include "base/strings/string_number_conversions.h"
#include "base/strings/utf_string_conversions.h"
#include "ui/base/resource/data_pack.h"
#include "ui/gfx/codec/png_codec.h"
#include "ui/gfx/display.h"

namespace ui {
namespace {

ResourceBundle* g_shared_instance = nullptr;
// The folder and the embedded pack live outside the instance, so they can be set before it exists
// and they survive CleanupSharedInstance.
base::FilePath* g_resources_dir = nullptr;
const uint8_t* g_embedded_pack = nullptr;
size_t g_embedded_pack_length = 0;

// Images of one id, made per scale from the pack of that scale.
class PackImageSource : public gfx::ImageSkiaSource {
 public:
  // Keeps a bare pointer to the bundle, which must outlive each image made from this source.
  PackImageSource(const ResourceBundle* bundle, int resource_id)
      : bundle_(bundle), resource_id_(resource_id) {}

  // Looks only in packs of the matching scale and does not fall back to another. A missing id and
  // undecodable data both give a null rep, which GetImageNamed takes as the sign to try the next
  // scale.
  gfx::ImageSkiaRep GetImageForScale(float scale) override {
    ScaleFactor factor = GetSupportedScaleFactor(scale);
    std::string_view png = bundle_->GetRawDataResourceForScale(resource_id_, factor);
    SkBitmap bitmap;
    if (png.empty() ||
        !gfx::PNGCodec::Decode(reinterpret_cast<const unsigned char*>(png.data()), png.size(),
                               &bitmap))
      return gfx::ImageSkiaRep();
    // The rep carries the scale of the pack, not the one asked for, because its pixels were drawn
    // for that scale.
    return gfx::ImageSkiaRep(bitmap, GetImageScale(factor));
  }

 private:
  const ResourceBundle* bundle_;
  const int resource_id_;
};

// Anything not marked UTF16 is read as UTF-8. UTF-16 units are put together low byte first: F4 76
// gives 0xF4 | 0x76 << 8 = 0x76F4. The casts to uint8_t keep a byte such as F4 from being
// sign-extended and spoiling the high half. An odd last byte is dropped, so 5 bytes give 2 units.
base::string16 DecodeText(std::string_view data, DataPackIndex::TextEncoding encoding) {
  if (encoding != DataPackIndex::UTF16)
    return base::UTF8ToUTF16(data);
  base::string16 text(data.size() / 2, 0);
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(static_cast<uint8_t>(data[2 * i]) |
                                    (static_cast<uint8_t>(data[2 * i + 1]) << 8));
  return text;
}

constexpr int kSmallFontSizeDelta = -1;
constexpr int kMediumFontSizeDelta = 3;
constexpr int kLargeFontSizeDelta = 8;

}  // namespace

ResourceBundle::ResourceBundle() = default;
ResourceBundle::~ResourceBundle() = default;

// The instance stays in place even when the locale pack cannot be loaded; the result is then empty
// and lookups use the common packs.
std::string ResourceBundle::InitSharedInstanceWithLocale(const std::string& pref_locale) {
  CHECK(!g_shared_instance) << "ResourceBundle initialized twice";
  g_shared_instance = new ResourceBundle;
  g_shared_instance->LoadCommonResources();
  return g_shared_instance->LoadLocaleResources(pref_locale);
}

// Ends the life of the images, fonts and data views handed out by the bundle. Afterwards a new
// bundle may be initialized.
void ResourceBundle::CleanupSharedInstance() {
  delete g_shared_instance;
  g_shared_instance = nullptr;
}

bool ResourceBundle::HasSharedInstance() {
  return g_shared_instance != nullptr;
}

ResourceBundle& ResourceBundle::GetSharedInstance() {
  CHECK(g_shared_instance);
  return *g_shared_instance;
}

// Affects later loads only; packs that are already loaded stay.
void ResourceBundle::SetResourcesDirectory(const base::FilePath& dir) {
  delete g_resources_dir;
  g_resources_dir = new base::FilePath(dir);
}

base::FilePath ResourceBundle::GetResourcesDirectory() {
  if (g_resources_dir)
    return *g_resources_dir;
  base::FilePath dir;
  base::PathService::Get(base::DIR_MODULE, &dir);
  return dir;
}

// Stores just the pointer and length. LoadCommonResources skips the embedded pack while the
// pointer is null.
void ResourceBundle::SetEmbeddedDataPack(const uint8_t* data, size_t length) {
  g_embedded_pack = data;
  g_embedded_pack_length = length;
}

// The order counts, because lookups take the first match: an id in the embedded pack wins over the
// same id in the 100 % file.
void ResourceBundle::LoadCommonResources() {
  if (g_embedded_pack)
    AddDataPackFromBuffer(g_embedded_pack, g_embedded_pack_length, SCALE_FACTOR_100P);
  base::FilePath dir = GetResourcesDirectory();
  AddDataPackFromPath(dir.Append("orvelle_100_percent.pak"), SCALE_FACTOR_100P);
  // At exactly 1.5 the 200 % pack is left out, and at 2.0 it is loaded.
  if (gfx::Display::GetDeviceScaleFactor() > 1.5f)
    AddDataPackFromPath(dir.Append("orvelle_200_percent.pak"), SCALE_FACTOR_200P);
  // The raw-data pack is optional: only a build that has one ships it.
  base::FilePath raw_pack = dir.Append("resources.pak");
  // Tested first because AddDataPackFromPath would log an error for a file that is allowed to be
  // absent.
  if (base::PathExists(raw_pack))
    AddDataPackFromPath(raw_pack, SCALE_FACTOR_NONE);
}

// Packs go to the end of the list, so a later pack can add ids but does not override an earlier
// pack of the same scale.
void ResourceBundle::AddPack(std::unique_ptr<DataPack> pack) {
  // Images already handed out stay as they are (callers keep pointers to
  // them); ids that were missing are looked up again next time.
  data_packs_.push_back(std::move(pack));
}

void ResourceBundle::AddDataPackFromPath(const base::FilePath& path,
                                         ScaleFactor scale_factor) {
  auto pack = std::make_unique<DataPack>(scale_factor);
  // A pack that fails to load is dropped and the bundle carries on without it.
  if (!pack->LoadFromPath(path)) {
    LOG(ERROR) << "Failed to load " << path.value()
               << "\nSome features may not be available.";
    return;
  }
  AddPack(std::move(pack));
}

void ResourceBundle::AddDataPackFromBuffer(const uint8_t* data, size_t length,
                                           ScaleFactor scale_factor) {
  auto pack = std::make_unique<DataPack>(scale_factor);
  if (pack->LoadFromBuffer(data, length))
    AddPack(std::move(pack));
}

std::string ResourceBundle::LoadLocaleResources(const std::string& pref_locale) {
  // Done before the checks, so a refused or failed load leaves no locale at all rather than the
  // previous one.
  UnloadLocaleResources();
  // The locale names a file: refuse anything that could leave the folder.
  if (pref_locale.empty() || pref_locale.find('/') != std::string::npos ||
      pref_locale.find("..") != std::string::npos)
    return std::string();
  base::FilePath path =
      GetResourcesDirectory().Append("locales").Append(pref_locale + ".pak");
  auto pack = std::make_unique<DataPack>(SCALE_FACTOR_NONE);
  if (!pack->LoadFromPath(path)) {
    LOG(ERROR) << "failed to load locale.pak";
    return std::string();
  }
  locale_pack_ = std::move(pack);
  locale_ = pref_locale;
  // Both depend on the locale's minimum size string, so they are worked out again on next use.
  // References from GetFont end here.
  minimum_font_size_ = -1;
  fonts_.clear();
  return locale_;
}

void ResourceBundle::UnloadLocaleResources() {
  locale_pack_.reset();
  locale_.clear();
}

// The range check comes before the cast to 16 bits; without it 65636 would wrap to 100 and return
// some other text. An id found in the locale pack ends the search even when its text is empty.
base::string16 ResourceBundle::GetLocalizedString(int message_id) {
  if (message_id < 0 || message_id > 0xFFFF)
    return base::string16();
  std::string_view data;
  if (locale_pack_ && locale_pack_->GetStringPiece(static_cast<uint16_t>(message_id), &data))
    return DecodeText(data, locale_pack_->GetTextEncodingType());
  for (const auto& pack : data_packs_) {
    // Packs marked BINARY are passed over, since their bytes are not text.
    if (pack->GetTextEncodingType() != DataPackIndex::BINARY &&
        pack->GetStringPiece(static_cast<uint16_t>(message_id), &data))
      return DecodeText(data, pack->GetTextEncodingType());
  }
  return base::string16();
}

// An entry with no bytes counts as missing here, so the search moves on to the next scale.
std::string_view ResourceBundle::GetRawDataResource(int resource_id) const {
  for (ScaleFactor factor : {SCALE_FACTOR_NONE, SCALE_FACTOR_100P, SCALE_FACTOR_200P}) {
    std::string_view data = GetRawDataResourceForScale(resource_id, factor);
    if (!data.empty())
      return data;
  }
  return std::string_view();
}

// The view points at bytes held by the pack, not at a copy. Ids outside 16 bits are refused before
// the cast.
std::string_view ResourceBundle::GetRawDataResourceForScale(int resource_id,
                                                            ScaleFactor scale_factor) const {
  if (resource_id < 0 || resource_id > 0xFFFF)
    return std::string_view();
  std::string_view data;
  for (const auto& pack : data_packs_) {
    if (pack->GetScaleFactor() == scale_factor &&
        pack->GetStringPiece(static_cast<uint16_t>(resource_id), &data))
      return data;
  }
  return std::string_view();
}

gfx::Image& ResourceBundle::GetImageNamed(int resource_id) {
  // Held through decoding as well, so two threads asking for one id cannot both build it. Map
  // entries do not move on insertion, so the returned reference stays good after the lock is
  // released.
  std::lock_guard<std::mutex> lock(images_lock_);
  auto found = images_.find(resource_id);
  if (found != images_.end())
    return found->second;
  // The DIP size comes from the 100 % image, or half the 200 % one.
  auto source = std::make_unique<PackImageSource>(this, resource_id);
  // With only a 16-pixel PNG in the 200 % pack, the first try is null, the second succeeds and the
  // size becomes 8 by 8.
  gfx::ImageSkiaRep rep = source->GetImageForScale(1.0f);
  if (rep.is_null())
    rep = source->GetImageForScale(2.0f);
  if (rep.is_null()) {
    // The miss is not stored, so a pack added later can still supply this id.
    LOG(WARNING) << "Unable to load image with id " << resource_id;
    return empty_image_;
  }
  // The image takes over the source and uses it for scales that are asked for later.
  gfx::ImageSkia image(source.release(), gfx::Size(rep.GetWidth(), rep.GetHeight()));
  image.AddRepresentation(rep);
  return images_.emplace(resource_id, gfx::Image(image)).first->second;
}

// Repeated calls give the same pointer, so a change made through it is seen by the other holders.
gfx::ImageSkia* ResourceBundle::GetImageSkiaNamed(int resource_id) {
  return const_cast<gfx::ImageSkia*>(GetImageNamed(resource_id).ToImageSkia());
}

int ResourceBundle::GetMinimumFontSize() {
  // Negative means not read yet. The result is clamped to 0 or more, so a missing or negative
  // value is remembered instead of being looked up on each call.
  if (minimum_font_size_ < 0) {
    int size = 0;
    base::StringToInt(base::UTF16ToUTF8(GetLocalizedString(kMinimumFontSizeStringId)), &size);
    minimum_font_size_ = std::max(0, size);
  }
  return minimum_font_size_;
}

const gfx::Font& ResourceBundle::GetFont(FontStyle style) {
  auto found = fonts_.find(style);
  if (found != fonts_.end())
    return found->second;
  // The minimum is applied to the base font before the style's delta: a default of 12 with a
  // minimum of 14 is raised by 2, and LargeFont then adds 8 to reach 22.
  gfx::Font base_font;
  if (base_font.GetFontSize() < GetMinimumFontSize())
    base_font = base_font.DeriveFont(GetMinimumFontSize() - base_font.GetFontSize());
  int delta = 0;
  int font_style = gfx::Font::NORMAL;
  switch (style) {
    case SmallFont: delta = kSmallFontSizeDelta; break;
    case BaseFont: break;
    case BoldFont: font_style = gfx::Font::BOLD; break;
    case MediumFont: delta = kMediumFontSizeDelta; break;
    case MediumBoldFont: delta = kMediumFontSizeDelta; font_style = gfx::Font::BOLD; break;
    case LargeFont: delta = kLargeFontSizeDelta; break;
    case LargeBoldFont: delta = kLargeFontSizeDelta; font_style = gfx::Font::BOLD; break;
  }
  return fonts_.emplace(style, base_font.DeriveFont(delta, font_style)).first->second;
}

}  // namespace ui

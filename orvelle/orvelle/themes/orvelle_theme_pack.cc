/*
 * Loads a theme pack and answers lookups from it. LoadFromFile opens the file and lets ReadTables
 * check the header and table sizes; the lookups then index the tables without further bounds
 * checks. Tints, colours and display properties are found by a linear scan for their id. Images go
 * through a persistent id to PNG bytes, which GetImageNamed copies into an image source that
 * decodes or resizes them when a scale is asked for.
 */
#include "orvelle/orvelle/themes/orvelle_theme_pack.h"

#include <cmath>
#include <cstring>

#include "base/logging.h"
#include "base/memory/ref_counted_memory.h"
#include "ui/base/resource/data_pack.h"
#include "ui/gfx/codec/png_codec.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/image/image_skia_source.h"
#include "ui/gfx/skia/image_operations.h"

namespace {

constexpr uint16_t kHeaderId = 0xFFFE;
constexpr uint16_t kTintsId = 0xFFFD;
constexpr uint16_t kColorsId = 0xFFFC;
constexpr uint16_t kDisplayPropertiesId = 0xFFFB;
constexpr uint16_t kSourceImagesId = 0xFFFA;
constexpr uint16_t kScaleFactorsId = 0xFFF9;

// 24 bytes: the id starts at offset 8 and is 16 long.
constexpr size_t kHeaderLength = 4 + 4 + OrvelleThemePack::kThemeIdLength;
constexpr size_t kTintCount = 6;
// 28 bytes a record, so the whole tint table is 6 x 28 = 168 bytes.
constexpr size_t kTintLength = 4 + 3 * 8;
constexpr size_t kColorCount = 18;
// 8 bytes a record, so the whole colour table is 18 x 8 = 144 bytes.
constexpr size_t kColorLength = 4 + 4;
constexpr size_t kDisplayPropertyCount = 3;
constexpr size_t kDisplayPropertyLength = 4 + 4;

// Image id -> persistent id: the only images a pack can replace.
constexpr struct {
  int image_id;
  int persistent_id;
} kPersistentImages[] = {
    {5676, 39},
    {5757, 40},
};

// Returns -1 for an image that packs can't replace; callers must test for it before forming a
// resource id.
int GetPersistentId(int image_id) {
  for (const auto& entry : kPersistentImages) {
    if (entry.image_id == image_id)
      return entry.persistent_id;
  }
  return -1;
}

// The scale factors the program has images for, in the kit's order.
std::vector<ui::ScaleFactor> SupportedScaleFactors() {
  return {ui::SCALE_FACTOR_100P, ui::SCALE_FACTOR_200P};
}

// Builds the value byte by byte, so neither alignment nor the machine's byte order matters. The
// uint8_t casts stop a negative char from spreading its sign over the higher bytes, and the top
// byte is widened to unsigned before its shift. Bytes FF FF FF FF give -1.
int32_t ReadInt32(const char* p) {
  uint32_t value = static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8) |
                   (static_cast<uint8_t>(p[2]) << 16) |
                   (static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24);
  return static_cast<int32_t>(value);
}

// Starts at p[7], the most significant byte, and shifts the rest in below it. The bits are then
// copied with memcpy because reading them through a double pointer would break the aliasing rules.
double ReadFloat64(const char* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i)
    bits = (bits << 8) | static_cast<uint8_t>(p[i]);
  double value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// Record |index| of a table of fixed-size records; the table's length was
// checked at load.
const char* Record(std::string_view table, size_t record_length, size_t index) {
  return table.data() + index * record_length;
}

// Representations decoded from the pack's PNGs on demand, one scale at a
// time; a scale the pack has no PNG for is resized from the largest one.
class ThemePackPngImageSource : public gfx::ImageSkiaSource {
 public:
  explicit ThemePackPngImageSource(std::map<ui::ScaleFactor, scoped_refptr<base::RefCountedMemory>> pngs)
      : pngs_(std::move(pngs)) {}

  // Looks for a bitmap already made for the factor, then for a PNG of that factor, and only then
  // resizes the largest one. An empty representation means that decoding or resizing failed.
  gfx::ImageSkiaRep GetImageForScale(float scale) override {
    ui::ScaleFactor factor = ui::GetSupportedScaleFactor(scale);
    auto decoded = bitmaps_.find(factor);
    if (decoded != bitmaps_.end())
      return gfx::ImageSkiaRep(decoded->second, scale);
    if (pngs_.count(factor)) {
      SkBitmap bitmap;
      if (!Decode(factor, &bitmap))
        return gfx::ImageSkiaRep();
      return gfx::ImageSkiaRep(bitmap, scale);
    }
    // Scale factors order by scale: the last one is the largest.
    ui::ScaleFactor source_factor = pngs_.rbegin()->first;
    SkBitmap source;
    auto found = bitmaps_.find(source_factor);
    if (found != bitmaps_.end())
      source = found->second;
    else if (!Decode(source_factor, &source))
      return gfx::ImageSkiaRep();
    // A 33 x 21 source at 200 % asked for scale 1 has ratio 0.5: 16.5 x 10.5 becomes 17 x 11.
    // Rounding up also keeps a tiny image from shrinking to zero pixels.
    float ratio = scale / ui::GetImageScale(source_factor);
    int width = static_cast<int>(std::ceil(source.width() * ratio));
    int height = static_cast<int>(std::ceil(source.height() * ratio));
    SkBitmap resized = skia::ImageOperations::Resize(
        source, skia::ImageOperations::RESIZE_GOOD, width, height);
    if (resized.isNull())
      return gfx::ImageSkiaRep();
    // Kept under the factor, so the resize is not repeated for it.
    bitmaps_[factor] = resized;
    return gfx::ImageSkiaRep(resized, ui::GetImageScale(factor));
  }

 private:
  // The factor must be a key of pngs_, since operator[] would otherwise insert a null entry that
  // the next line dereferences. A successful decode is also stored in bitmaps_, where later
  // requests and resizes find it.
  bool Decode(ui::ScaleFactor factor, SkBitmap* bitmap) {
    const scoped_refptr<base::RefCountedMemory>& png = pngs_[factor];
    if (!gfx::PNGCodec::Decode(png->front(), png->size(), bitmap)) {
      DCHECK(false);
      return false;
    }
    bitmaps_[factor] = *bitmap;
    return true;
  }

  std::map<ui::ScaleFactor, scoped_refptr<base::RefCountedMemory>> pngs_;
  std::map<ui::ScaleFactor, SkBitmap> bitmaps_;
};

}  // namespace

OrvelleThemePack::OrvelleThemePack() : scale_factors_(SupportedScaleFactors()) {}

OrvelleThemePack::~OrvelleThemePack() = default;

// static
scoped_refptr<OrvelleThemePack> OrvelleThemePack::LoadFromFile(const base::FilePath& path,
                                                               const std::string& expected_id) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  scoped_refptr<OrvelleThemePack> pack(new OrvelleThemePack);
  pack->data_pack_ = std::make_unique<ui::DataPack>(ui::SCALE_FACTOR_NONE);
  if (!pack->data_pack_->LoadFromPath(path)) {
    LOG(ERROR) << "Failed to load theme data pack.";
    return nullptr;
  }
  if (!pack->ReadTables(expected_id))
    return nullptr;
  return pack;
}

// static
void OrvelleThemePack::GetThemeableImageIds(std::set<int>* result) {
  result->clear();
  for (const auto& entry : kPersistentImages)
    result->insert(entry.image_id);
}

// Checks the header's length before reading the version and id from it. The views it stores point
// into data_pack_'s data, so they are valid only while data_pack_ lives.
bool OrvelleThemePack::ReadTables(const std::string& expected_id) {
  std::string_view header;
  if (!data_pack_->GetStringPiece(kHeaderId, &header) || header.size() < kHeaderLength)
    return false;
  if (ReadInt32(header.data()) != kVersion)
    return false;
  // Only the first 16 characters count: "abcdefghijklmnopXXXX" matches a pack whose id is
  // "abcdefghijklmnop", while an expected id of 15 characters is refused.
  if (expected_id.size() < kThemeIdLength ||
      header.substr(8, kThemeIdLength) != std::string_view(expected_id).substr(0, kThemeIdLength))
    return false;

  // A local, because the scale list only has to be present; its contents are not used.
  std::string_view scale_factors;
  if (!data_pack_->GetStringPiece(kTintsId, &tints_) ||
      !data_pack_->GetStringPiece(kColorsId, &colors_) ||
      !data_pack_->GetStringPiece(kDisplayPropertiesId, &display_properties_) ||
      !data_pack_->GetStringPiece(kSourceImagesId, &source_images_) ||
      !data_pack_->GetStringPiece(kScaleFactorsId, &scale_factors))
    return false;
  // The tables hold exactly their number of records.
  if (tints_.size() != kTintCount * kTintLength || colors_.size() != kColorCount * kColorLength ||
      display_properties_.size() != kDisplayPropertyCount * kDisplayPropertyLength)
    return false;
  // The image list must end in -1 within its bytes.
  if (source_images_.size() % 4 != 0 || source_images_.empty() ||
      ReadInt32(source_images_.data() + source_images_.size() - 4) != -1)
    return false;
  return true;
}

// The first record with the id answers, and |hsl| is left untouched when there is none. The three
// doubles follow the 4-byte id at offsets 4, 12 and 20.
bool OrvelleThemePack::GetTint(int id, color_utils::HSL* hsl) const {
  for (size_t i = 0; i < kTintCount; ++i) {
    const char* record = Record(tints_, kTintLength, i);
    if (ReadInt32(record) != id)
      continue;
    hsl->h = ReadFloat64(record + 4);
    hsl->s = ReadFloat64(record + 12);
    hsl->l = ReadFloat64(record + 20);
    return true;
  }
  return false;
}

// Same scan as GetTint. The colour passes through a signed int, but the cast back to SkColor keeps
// its bits, so 0xFF000005 comes out unchanged.
bool OrvelleThemePack::GetColor(int id, SkColor* color) const {
  for (size_t i = 0; i < kColorCount; ++i) {
    const char* record = Record(colors_, kColorLength, i);
    if (ReadInt32(record) != id)
      continue;
    *color = static_cast<SkColor>(ReadInt32(record + 4));
    return true;
  }
  return false;
}

bool OrvelleThemePack::GetDisplayProperty(int id, int* result) const {
  for (size_t i = 0; i < kDisplayPropertyCount; ++i) {
    const char* record = Record(display_properties_, kDisplayPropertyLength, i);
    if (ReadInt32(record) != id)
      continue;
    *result = ReadInt32(record + 4);
    return true;
  }
  return false;
}

// The resource id depends on the position in scale_factors_: image 5676 has persistent id 39, so
// its 100 % PNG is resource 39 and its 200 % PNG 41, while image 5757 uses 40 and 42. The step of
// 2 equals the number of entries in kPersistentImages; a third image or a reordered scale list
// would change which resource is read.
std::string_view OrvelleThemePack::GetImageBytes(int id, ui::ScaleFactor scale_factor) const {
  int persistent_id = GetPersistentId(id);
  if (persistent_id == -1)
    return std::string_view();
  for (size_t i = 0; i < scale_factors_.size(); ++i) {
    if (scale_factors_[i] != scale_factor)
      continue;
    std::string_view bytes;
    if (!data_pack_->GetStringPiece(static_cast<uint16_t>(persistent_id + 2 * i), &bytes))
      return std::string_view();
    return bytes;
  }
  return std::string_view();
}

// The new object has no reference yet, so the caller must put it in a scoped_refptr. Null stands
// for an unknown image, an unsupported scale, an absent resource and an empty one alike.
base::RefCountedMemory* OrvelleThemePack::GetRawData(int id, ui::ScaleFactor scale_factor) const {
  std::string_view bytes = GetImageBytes(id, scale_factor);
  // A copy: callers may keep the bytes after the pack and its file are gone.
  return bytes.empty() ? nullptr : new base::RefCountedString(std::string(bytes));
}

// Goes by the pack's own list, up to the first -1, and does not look whether a PNG is there.
bool OrvelleThemePack::HasCustomImage(int id) const {
  int persistent_id = GetPersistentId(id);
  if (persistent_id == -1)
    return false;
  for (size_t offset = 0; offset + 4 <= source_images_.size(); offset += 4) {
    int32_t listed = ReadInt32(source_images_.data() + offset);
    if (listed == -1)
      return false;
    if (listed == persistent_id)
      return true;
  }
  return false;
}

// Images are cached by persistent id, but an empty result is not, so a missing image is looked up
// again on each call. The source gets copies of the PNG bytes and thus does not depend on the
// pack's file.
gfx::Image OrvelleThemePack::GetImageNamed(int id) {
  int persistent_id = GetPersistentId(id);
  if (persistent_id == -1)
    return gfx::Image();
  auto cached = images_.find(persistent_id);
  if (cached != images_.end())
    return cached->second;
  std::map<ui::ScaleFactor, scoped_refptr<base::RefCountedMemory>> pngs;
  for (ui::ScaleFactor factor : scale_factors_) {
    scoped_refptr<base::RefCountedMemory> bytes(GetRawData(id, factor));
    if (bytes)
      pngs[factor] = bytes;
  }
  if (pngs.empty())
    return gfx::Image();
  // The ImageSkia takes ownership of the source and gets its size from the representation at scale
  // 1.
  gfx::Image image(gfx::ImageSkia(new ThemePackPngImageSource(std::move(pngs)), 1.0f));
  images_.emplace(persistent_id, image);
  return image;
}

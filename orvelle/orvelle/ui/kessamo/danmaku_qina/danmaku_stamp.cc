/*
 * Turns one feed item into text layouts, measures them at a font size and paints them into a
 * bitmap that Draw copies at y_. BuildLayouts must come first; SetFontSize then sets height_, and
 * Render measures again if needed and paints by kind. laid_out_ and bitmap_valid_ say which
 * results still hold, and changes clear them so that the next Render redoes the work. Layouts
 * belong to the thread that built them, so SetFontSize, Render and others call AdoptCurrentThread,
 * which rebuilds them on a new thread. width_ and height_ are pixels; text is laid out in DIP.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_format.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmakuqina_theme_common.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/sculptor.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/stubs/image_stub.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/text_layout.h"

namespace {

constexpr float kSideInset = 16.0f;  // text area inset left and right
constexpr float kTopInset = 10.0f;   // and top and bottom
constexpr float kBoxInset = 8.0f;    // text inside a guard box starts further in
constexpr float kBadgeSize = 14.0f;
// Twice kBoxInset: DrawComment moves the text down by 8 and the box needs the same below it.
constexpr float kBadgeExtraHeight = 16.0f;
constexpr float kInlineRatio = 1.143f;
constexpr float kCoinRatio = 0.57f;
constexpr float kGiftPaneRatio = 1.63f;

// Built-in image keys.
constexpr int kMemberWelcomeKey = 0;
constexpr int kYearlyWelcomeKey = 1;
constexpr int kGuardWelcomeKey = 2;  // + guard level - 1
constexpr int kGuardIconKey = 5;     // + guard level - 1
constexpr int kGoldCoinKey = 8;
constexpr int kSilverCoinKey = 9;
constexpr int kGuardBadgeKey = 10;  // + guard level - 1

// Levels other than 1 and 2 share the third slot, so GuardKey(5, 2) is 6 and level 3 gives 7.
int GuardKey(int base_key, int level) {
  return base_key + (level == 1 ? 0 : level == 2 ? 1 : 2);
}

// Forces full alpha, 0x00FF8800 becoming 0xFFFF8800; where opacity counts, DrawComment sets alpha
// afterwards.
uint32_t Opaque(uint32_t argb) {
  return argb | 0xFF000000u;
}

uint32_t Role(int theme, int role) {
  return Opaque(GetDanmakuQinaThemeColor(theme, role));
}

int Length(const base::string16& s) {
  return static_cast<int>(s.size());
}

base::string16 Number(int n) {
  return base::UTF8ToUTF16(std::to_string(n));
}

uint32_t FlagColor(int theme, int kind) {
  switch (kind) {
    case 1:
      return Role(theme, 13);
    case 2:
      return Role(theme, 14);
    case 3:
      return Role(theme, 15);
    case 4:
      return Role(theme, 12);
    case 0:
    case 5:
    case 6:
      return Role(theme, 11);
    default:
      DCHECK(false);
      return 0xFFFFFF00u;
  }
}

// Width, height and painting must agree on the box, so BuildComment, ApplyFontSize, Render and
// DrawComment share this test.
bool IsGuardBoxed(const DanmakuStampData& data) {
  return data.type == 0 && (data.guard_level == 1 || data.guard_level == 2);
}

// Empty ranges are skipped; a combo of 1, for instance, has a highlight of length 0.
void SetEffect(Sculptor* canvas, TextLayout* layout, uint32_t argb, int start, int length) {
  if (length <= 0)
    return;
  scoped_refptr<Paint> paint = canvas->MakePaint(ColorFromArgb(argb));
  layout->SetDrawingEffect(paint.get(), start, length);
}

std::unique_ptr<TextLayout> MakeLayout(const base::string16& text, float max_width) {
  auto layout = std::make_unique<TextLayout>();
  layout->SetText(text, std::max(0, static_cast<int>(max_width)));
  return layout;
}

}  // namespace

DanmakuStamp::DanmakuStamp(const DanmakuStampData& data, int width, ImageFetcher* fetcher)
    : data_(data), width_(width), fetcher_(fetcher) {}

DanmakuStamp::~DanmakuStamp() = default;

bool DanmakuStamp::InGiftPane() const {
  return data_.is_in_gift_view && (data_.type == 2 || data_.type == 5 || data_.type == 7);
}

// Pixels to DIP: at 144 DPI the scale is 1.5, so 300 pixels are 200 DIP.
float DanmakuStamp::WidthDip() const {
  return width_ / (D2DManager::GetInstance()->GetDpiX() / 96.0f);
}

float DanmakuStamp::HeightDip() const {
  return height_ / (D2DManager::GetInstance()->GetDpiY() / 96.0f);
}

// Fetches once: the flag is set before the result is known, so a failed fetch is not repeated and
// a later key is ignored. The slot is shared with GiftImage, which works because a kind uses one
// or the other.
SurfaceRef DanmakuStamp::IconImage(int builtin_key) {
  if (!icon_fetched_) {
    icon_fetched_ = true;
    icon_bytes_ = fetcher_ ? fetcher_->GetBuiltinImageData(builtin_key) : std::string();
    if (!icon_bytes_.empty())
      icon_image_ = D2DManager::GetInstance()->LoadImageFromMemory(icon_bytes_);
  }
  return icon_image_;
}

SurfaceRef DanmakuStamp::GiftImage() {
  if (!icon_fetched_) {
    icon_fetched_ = true;
    icon_bytes_ = fetcher_ ? fetcher_->FetchImagePath(data_.gift_id) : std::string();
    if (!icon_bytes_.empty())
      icon_image_ = D2DManager::GetInstance()->LoadImageFromMemory(icon_bytes_);
  }
  return icon_image_;
}

// Has a slot of its own because a gift pane item shows a coin beside its icon.
SurfaceRef DanmakuStamp::CoinImage(int builtin_key) {
  if (!coin_fetched_) {
    coin_fetched_ = true;
    coin_bytes_ = fetcher_ ? fetcher_->GetBuiltinImageData(builtin_key) : std::string();
    if (!coin_bytes_.empty())
      coin_image_ = D2DManager::GetInstance()->LoadImageFromMemory(coin_bytes_);
  }
  return coin_image_;
}

// Discards the old layouts and builds the ones this kind needs, recording the thread they now
// belong to. Leaves laid_out_ and bitmap_valid_ alone; the methods here that rebuild clear them.
void DanmakuStamp::BuildLayouts(bool show_gift_icon) {
  show_gift_icon_ = show_gift_icon;
  layout_thread_ = std::this_thread::get_id();
  layouts_built_ = true;
  main_.reset();
  header_.reset();
  detail_.reset();
  worth_.reset();
  // Combo items get is_gold from a lookup by gift id, 0 without a fetcher. A combo end shows its
  // total by taking combo_count as count.
  if (data_.type == 6 || data_.type == 7) {
    data_.is_gold = fetcher_ && fetcher_->IsGoldGift(data_.gift_id) ? 1 : 0;
    if (data_.type == 7)
      data_.count = data_.combo_count;
  }
  if (data_.type == 6)
    DCHECK(!data_.is_in_gift_view) << "!data_.is_in_gift_view";
  const bool icon = show_gift_icon_;
  switch (data_.type) {
    case 0:
      BuildComment();
      break;
    case 1:
      main_ = MakeLayout(data_.text, WidthDip() - 2 * kSideInset);
      break;
    case 2:
    case 7:
      // Tested before the pane, so a gift in a combo gets the combo line whatever is_in_gift_view
      // says.
      if (data_.type == 2 && data_.has_combo)
        BuildCombo(icon);
      else if (InGiftPane())
        BuildGiftPane(icon);
      else
        BuildGift(icon);
      break;
    case 6:
      BuildCombo(icon);
      break;
    case 5:
      if (InGiftPane())
        BuildGiftPane(icon);
      else
        BuildGuardBuy(icon);
      break;
    case 3:
    case 4:
      BuildWelcome(icon);
      break;
    default:
      break;  // kinds 8 and up draw nothing
  }
}

// Puts one placeholder letter in the text for each inline object. With medal and flags the text is
// "MFann: hi", name_start_ is 2, the medal replaces index 0 and the flags index 1; with flags
// alone name_start_ is 1 and they replace index 0.
void DanmakuStamp::BuildComment() {
  base::string16 text;
  if (data_.has_medal)
    text += u"M";
  if (!data_.flags.empty())
    text += u"F";
  name_start_ = Length(text);
  text += data_.user_name + u": " + data_.text;
  const float max_width = WidthDip() - 2 * kSideInset - (IsGuardBoxed(data_) ? 2 * kBoxInset : 0);
  main_ = MakeLayout(text, max_width);
  if (data_.has_medal) {
    main_->SetMedalInlineObject(data_.medal_name, Number(data_.medal_level), Opaque(data_.medal_color), 0, 1);
  }
  if (!data_.flags.empty())
    main_->SetFlagsInlineObject(data_.flags, name_start_ - 1, 1);
  if (IsGuardBoxed(data_) && !badge_fetched_) {
    badge_fetched_ = true;
    std::string bytes = fetcher_ ? fetcher_->GetBuiltinImageData(GuardKey(kGuardBadgeKey, data_.guard_level)) : "";
    if (!bytes.empty())
      badge_image_ = D2DManager::GetInstance()->LoadImageFromMemory(bytes);
  }
  if (IsGuardBoxed(data_) && badge_image_)
    badge_ = std::make_unique<ImageStub>(badge_image_);
}

// star is the index of the asterisk that the image replaces: after "ann sent", 8 units long, it is
// 9. The highlight starts after the gift name and includes a leading space; with combo_count 5 it
// is 4 units long, with 1 or less it is empty.
void DanmakuStamp::BuildCombo(bool icon) {
  base::string16 text = data_.user_name + u" " + data_.action;
  const int star = Length(text) + 1;
  text += icon ? u" * " : u" ";
  text += data_.gift_name;
  highlight_start_ = Length(text);
  if (data_.combo_count > 1)
    text += u" " + Number(data_.combo_count) + u"连击";
  highlight_length_ = Length(text) - highlight_start_;
  main_ = MakeLayout(text, WidthDip() - 2 * kSideInset);
  D2DManager* manager = D2DManager::GetInstance();
  if (icon) {
    if (SurfaceRef image = GiftImage())
      main_->SetImageInlineObject(image, star, 1, manager->GetDpiX(), manager->GetDpiY(), kInlineRatio);
  }
}

void DanmakuStamp::BuildGift(bool icon) {
  BuildIconLine(icon, data_.gift_name, u"x" + Number(data_.count), icon ? GiftImage() : SurfaceRef());
}

void DanmakuStamp::BuildGuardBuy(bool icon) {
  BuildIconLine(icon, data_.title, u"x" + Number(data_.count) + u"个月",
                icon ? IconImage(GuardKey(kGuardIconKey, data_.guard_level)) : SurfaceRef());
}

// Shared by gifts and guard purchases. For ann, sent, Rose and x3 the text is "ann sent * Rose
// x3": the image replaces index 9, and the highlight starts at 16 with length 2. Without the icon,
// the asterisk and its space are left out.
void DanmakuStamp::BuildIconLine(bool icon, const base::string16& subject, const base::string16& highlight,
                                 const SurfaceRef& image) {
  base::string16 text = data_.user_name + u" " + data_.action + u" ";
  const int star = Length(text);
  if (icon)
    text += u"* ";
  text += subject + u" ";
  highlight_start_ = Length(text);
  text += highlight;
  highlight_length_ = Length(highlight);
  main_ = MakeLayout(text, WidthDip() - 2 * kSideInset);
  D2DManager* manager = D2DManager::GetInstance();
  if (image)
    main_->SetImageInlineObject(image, star, 1, manager->GetDpiX(), manager->GetDpiY(), kInlineRatio);
}

// Builds three layouts: a one-line header with the name, the detail line, and the worth at the
// right. ApplyFontSize sizes them and DrawGiftPane places them.
void DanmakuStamp::BuildGiftPane(bool icon) {
  const bool guard_buy = data_.type == 5;
  D2DManager* manager = D2DManager::GetInstance();
  base::string16 header;
  if (!guard_buy && data_.guard_level != 0)
    header = data_.title + u" ";
  header += data_.user_name;
  header_ = MakeLayout(header, WidthDip() - 2 * kSideInset);
  header_->SetWordWrap(false);
  header_->SetEllipsisTrimming(true);

  // A free gift has no worth to show: an empty worth, no "= 0" and coin.
  const bool priced = data_.value > 0;
  // Width 0 is provisional: wrapping is turned off next, and ApplyFontSize later sets the measured
  // width.
  worth_ = MakeLayout(priced ? u"= " + FormatCoins(data_.value) : base::string16(), 0);
  worth_->SetWordWrap(false);
  const bool gold = guard_buy || data_.is_gold == 1;
  SurfaceRef coin = priced ? CoinImage(gold ? kGoldCoinKey : kSilverCoinKey) : SurfaceRef();
  // Index 1 is the space after the equals sign, which the coin replaces.
  if (coin)
    worth_->SetImageInlineObject(coin, 1, 1, manager->GetDpiX(), manager->GetDpiY(), kCoinRatio);

  base::string16 detail = FormatClock(data_.time) + u" " + data_.action;
  // Three spaces precede the asterisk in the text appended next, hence the 3.
  const int star = Length(detail) + 3;
  detail += icon ? u"   * " : u"  ";
  if (guard_buy) {
    title_start_ = Length(detail);
    title_length_ = Length(data_.title);
    detail += data_.title + u"x" + Number(data_.count) + u"个月";
  } else {
    detail += data_.gift_name + u"x" + Number(data_.count);
  }
  detail_ = MakeLayout(detail, WidthDip() - 2 * kSideInset);
  if (!icon)
    return;
  SurfaceRef image = guard_buy ? IconImage(GuardKey(kGuardIconKey, data_.guard_level)) : GiftImage();
  if (image)
    detail_->SetImageInlineObject(image, star, 1, manager->GetDpiX(), manager->GetDpiY(), kGiftPaneRatio);
}

// The image replaces the first of the three spaces; the other two part it from the name.
void DanmakuStamp::BuildWelcome(bool icon) {
  base::string16 text = icon ? u"   " : u"";
  text += data_.user_name + data_.title + u" " + data_.action;
  main_ = MakeLayout(text, WidthDip() - 2 * kSideInset);
  if (!icon)
    return;
  const int key = data_.type == 3 ? (data_.is_svip ? kYearlyWelcomeKey : kMemberWelcomeKey)
                                  : GuardKey(kGuardWelcomeKey, data_.guard_level);
  D2DManager* manager = D2DManager::GetInstance();
  if (SurfaceRef image = IconImage(key))
    main_->SetImageInlineObject(image, 0, 1, manager->GetDpiX(), manager->GetDpiY(), 1.0f);
}

// Does nothing before the first BuildLayouts. On another thread the rebuild starts from fresh
// layouts, so the font size and the bitmap have to be redone as well.
void DanmakuStamp::AdoptCurrentThread() {
  if (!layouts_built_ || layout_thread_ == std::this_thread::get_id())
    return;
  BuildLayouts(show_gift_icon_);
  laid_out_ = false;
  bitmap_valid_ = false;
}

void DanmakuStamp::SetFontSize(int size) {
  AdoptCurrentThread();
  if (laid_out_ && font_size_ == size)
    return;
  // Runs before font_size_ changes, since ApplyFontSize compares the old value with size to decide
  // whether to measure the inline objects again.
  ApplyFontSize(size);
  laid_out_ = true;
  bitmap_valid_ = false;
  font_size_ = size;
}

// Sets height_ from the text at this size, working in DIP and rounding to pixels at the end: a
// header of 20, a body of 24 and insets of 20 make 64 DIP, or 96 pixels at 144 DPI. Does not touch
// laid_out_ or bitmap_valid_, which lets Render call it while painting.
void DanmakuStamp::ApplyFontSize(int size) {
  const float scale_y = D2DManager::GetInstance()->GetDpiY() / 96.0f;
  const bool remeasure = !(bitmap_valid_ && font_size_ == size);
  if (InGiftPane() && header_ && detail_ && worth_) {
    header_->SetFontSize(static_cast<float>(size));
    detail_->SetFontSize(static_cast<float>(size - 2));
    worth_->SetFontSize(static_cast<float>(size));
    worth_->SetFontSizeRange(static_cast<float>(size + 6), 0, 1);
    worth_->SetMaxWidth(worth_->GetWidth());
    if (remeasure) {
      detail_->RemeasureInlineObjects();
      worth_->RemeasureInlineObjects();
    }
    // The detail gets what the worth leaves: at 300 DIP, 268 of text area less a worth of 60 and a
    // gap of 6 is 202. The floor of 1 covers a worth that takes up the whole text area.
    detail_->SetMaxWidth(std::max(1, static_cast<int>(WidthDip() - 2 * kSideInset) - worth_->GetWidth() - 6));
    const int body = std::max(detail_->GetHeight(), worth_->GetHeight());
    height_ = static_cast<int>(std::lround((header_->GetHeight() + body + 2 * kTopInset) * scale_y));
    return;
  }
  if (!main_) {
    // Kinds that draw nothing still take a line of room.
    height_ = static_cast<int>(std::lround(20 * scale_y));
    return;
  }
  main_->SetFontSize(static_cast<float>(size));
  if (remeasure)
    main_->RemeasureInlineObjects();
  float height = main_->GetHeight() + 2 * kTopInset;
  if (IsGuardBoxed(data_))
    height += kBadgeExtraHeight;
  height_ = static_cast<int>(std::lround(height * scale_y));
  if (badge_) {
    badge_->set_width(kBadgeSize);
    badge_->set_height(kBadgeSize);
    badge_->set_position(WidthDip() - 25, height - 19);
  }
}

void DanmakuStamp::SetShowGiftIcon(bool show) {
  AdoptCurrentThread();
  if (show == show_gift_icon_)
    return;
  show_gift_icon_ = show;
  if (data_.type >= 2 && data_.type <= 7)
    BuildLayouts(show);
  laid_out_ = false;
  bitmap_valid_ = false;
}

// Keeps the arguments for RenderIfDeferred and drops the bitmap, so Draw paints nothing until
// then.
void DanmakuStamp::DeferRender(int opacity, int theme, bool hardware) {
  render_deferred_ = true;
  bitmap_.reset();
  bitmap_valid_ = false;
  opacity_ = opacity;
  theme_ = theme;
  hardware_ = hardware;
}

void DanmakuStamp::RenderIfDeferred() {
  if (render_deferred_)
    Render(opacity_, theme_, hardware_);
}

// Returns early when the bitmap still fits the arguments; opacity counts only for boxed comments,
// as nothing else is painted with it. A failed canvas or EndDraw leaves bitmap_valid_ false, so
// the next call tries again.
void DanmakuStamp::Render(int opacity, int theme, bool hardware) {
  render_deferred_ = false;
  AdoptCurrentThread();
  if (!laid_out_)
    SetFontSize(font_size_);
  const bool opacity_matters = IsGuardBoxed(data_);
  if (bitmap_valid_ && theme == theme_ && hardware == hardware_ && (!opacity_matters || opacity == opacity_))
    return;
  auto canvas = std::make_unique<Sculptor>(width_, std::max(height_, 1), true, hardware);
  if (canvas->IsInvalid()) {
    bitmap_valid_ = false;
    return;
  }
  canvas->BeginDraw();
  cairo_t* target = canvas->GetRenderTarget();
  bool dropped = false;
  if (InGiftPane() && detail_ && worth_) {
    dropped = detail_->PrepareInlineObjects(target, hardware);
    // The call stands left of || so that the worth's images are prepared even when the detail
    // already dropped one.
    dropped = worth_->PrepareInlineObjects(target, hardware) || dropped;
  } else if (main_) {
    dropped = main_->PrepareInlineObjects(target, hardware);
  }
  if (dropped) {
    // The text flows again without the image, at the same size.
    ApplyFontSize(font_size_);
    // Dropping an image can change height_, and the bitmap must match it; at the same height the
    // canvas in use is kept.
    if (canvas->GetBitmap().height() != std::max(height_, 1)) {
      canvas = std::make_unique<Sculptor>(width_, std::max(height_, 1), true, hardware);
      if (canvas->IsInvalid()) {
        bitmap_valid_ = false;
        return;
      }
      canvas->BeginDraw();
    }
  }
  if (badge_)
    badge_->Prepare(canvas->GetRenderTarget(), hardware);
  DrawKind(canvas.get(), theme, opacity);
  if (canvas->EndDraw()) {
    bitmap_ = canvas->GetBitmap();
    bitmap_valid_ = true;
  } else {
    bitmap_.reset();
    bitmap_valid_ = false;
  }
  opacity_ = opacity;
  theme_ = theme;
  hardware_ = hardware;
}

// Needs the layouts from BuildLayouts: comments, notices and welcomes use main_ directly.
void DanmakuStamp::DrawKind(Sculptor* canvas, int theme, int opacity) {
  Paint* paint = canvas->paint();
  paint->set_style(Paint::kFill);
  switch (data_.type) {
    case 0:
      DrawComment(canvas, theme, opacity);
      return;
    case 1:
      paint->SetColor(ColorFromArgb(Role(theme, data_.is_notice ? 20 : 19)));
      canvas->DrawTextLayout(*main_, kSideInset, kTopInset);
      return;
    case 3:
    case 4:
      paint->SetColor(ColorFromArgb(Role(theme, 16)));
      canvas->DrawTextLayout(*main_, kSideInset, kTopInset);
      return;
    case 2:
    case 5:
    case 6:
    case 7: {
      if (InGiftPane() && header_) {
        DrawGiftPane(canvas, theme);
        return;
      }
      if (!main_)
        return;
      const uint32_t worth = GetDanmakuQinaWorthColor(theme, data_.type == 5 || data_.is_gold == 1);
      // The layout outlives one render, so colours set for an earlier theme are cleared before new
      // ones are added.
      main_->ClearDrawingEffects();
      SetEffect(canvas, main_.get(), Role(theme, 10), 0, Length(data_.user_name));
      SetEffect(canvas, main_.get(), worth, highlight_start_, highlight_length_);
      paint->SetColor(ColorFromArgb(Role(theme, 9)));
      canvas->DrawTextLayout(*main_, kSideInset, kTopInset);
      return;
    }
    default:
      return;
  }
}

void DanmakuStamp::DrawComment(Sculptor* canvas, int theme, int opacity) {
  Paint* paint = canvas->paint();
  float text_x = kSideInset, text_y = kTopInset;
  int name_role = 10;
  if (IsGuardBoxed(data_)) {
    const bool level1 = data_.guard_level == 1;
    const float alpha = std::clamp(opacity / 255.0f, 0.0f, 1.0f);
    const float l = kSideInset, t = kTopInset, r = WidthDip() - kSideInset, b = HeightDip() - kTopInset;
    // A rectangle with its top right and bottom left corners cut off by 8.
    const std::vector<PointF> box = {{l, t}, {r - 8, t}, {r, t + 8}, {r, b}, {l + 8, b}, {l, b - 8}};
    ColorF fill = ColorFromArgb(Role(theme, level1 ? 7 : 5));
    fill.a = alpha;
    paint->SetColor(fill);
    paint->set_style(Paint::kFill);
    canvas->DrawPath(box);
    ColorF outline = ColorFromArgb(Role(theme, level1 ? 8 : 6));
    outline.a = alpha;
    paint->SetColor(outline);
    paint->set_style(Paint::kStroke);
    paint->set_stroke_width(1.0f);
    canvas->DrawPath(box);
    paint->set_style(Paint::kFill);
    text_x += kBoxInset;
    text_y += kBoxInset;
    name_role = level1 ? 13 : 14;
  }
  main_->ClearDrawingEffects();
  SetEffect(canvas, main_.get(), Role(theme, name_role), name_start_, Length(data_.user_name) + 1);
  main_->SetFlagColors([theme](int kind) { return FlagColor(theme, kind); });
  paint->SetColor(ColorFromArgb(Role(theme, 9)));
  canvas->DrawTextLayout(*main_, text_x, text_y);
  if (badge_)
    badge_->Draw(canvas, 0, 0);
}

void DanmakuStamp::DrawGiftPane(Sculptor* canvas, int theme) {
  Paint* paint = canvas->paint();
  const bool guard_buy = data_.type == 5;
  header_->ClearDrawingEffects();
  if (!guard_buy && data_.guard_level != 0 && !data_.title.empty()) {
    const int role = data_.guard_level == 1 ? 13 : data_.guard_level == 2 ? 14 : 15;
    SetEffect(canvas, header_.get(), Role(theme, role), 0, Length(data_.title));
  }
  paint->SetColor(ColorFromArgb(Role(theme, 9)));
  canvas->DrawTextLayout(*header_, kSideInset, kTopInset);

  // Detail and worth are both placed up from this line, so their bottoms align though their
  // heights differ.
  const float bottom = HeightDip() - kTopInset;
  detail_->ClearDrawingEffects();
  if (guard_buy)
    SetEffect(canvas, detail_.get(), GetDanmakuQinaWorthColor(theme, true), title_start_, title_length_);
  paint->SetColor(ColorFromArgb(Role(theme, 10)));
  canvas->DrawTextLayout(*detail_, kSideInset, bottom - detail_->GetHeight());

  worth_->ClearDrawingEffects();
  // The equals sign takes the detail's colour; the amount after it takes the worth colour.
  SetEffect(canvas, worth_.get(), Role(theme, 10), 0, 1);
  paint->SetColor(ColorFromArgb(GetDanmakuQinaWorthColor(theme, guard_buy || data_.is_gold == 1)));
  canvas->DrawTextLayout(*worth_, WidthDip() - kSideInset - worth_->GetWidth(), bottom - worth_->GetHeight());
}

// Marks measurements and bitmap as stale; bitmap_ itself stays, so Draw goes on showing it until
// the next Render.
void DanmakuStamp::ReleaseDeviceResources() {
  AdoptCurrentThread();
  laid_out_ = false;
  bitmap_valid_ = false;
  for (TextLayout* layout : {main_.get(), detail_.get(), worth_.get()}) {
    if (layout)
      layout->ReleaseDeviceResources();
  }
  if (badge_)
    badge_->ReleaseDeviceResources();
}

void DanmakuStamp::Draw(Sculptor* canvas) {
  if (bitmap_)
    canvas->DrawBitmap(bitmap_, 0, static_cast<float>(y_), 1.0f);
}

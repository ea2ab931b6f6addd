/*
 * Fills resource texts and draws the small shared views. The status view keeps one text per state
 * and swaps picture and text together when the state changes. The image view has two sources, a
 * gift id or an address; either one first puts back the default picture and drops what the other
 * had pending, and encoded bytes from both end in ShowEncoded. The scroll bar replaces just the
 * painting of its base class.
 */
#include "orvelle/orvelle/ui/kessamo/lucky_gift/controls/lucky_gift_controls.h"

#include "base/bind.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/image_decoder.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/danmaku_qina_service.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/text_elider.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr char16_t kPlaceholder[] = u"%ls";
constexpr int kThumbWidth = 3;

int StatusImage(int state) {
  switch (state) {
    case kEmpty:
      return IDR_LIST_PLACEHOLDER_EMPTY;
    case kFailed:
      return IDR_LIST_PLACEHOLDER_FAILED;
    default:
      return IDR_LIST_PLACEHOLDER_LOADING;
  }
}

}  // namespace

// Searches the format alone, starting after the last placeholder, so a "%ls" inside an argument
// stays plain text. For "%ls to %ls" with 08 and 09 the finds are at 0 and 7, and the result is
// "08 to 09". Placeholders beyond the last argument stay in the text as they are; arguments beyond
// the last placeholder are ignored.
base::string16 FormatLocalized(int id, std::initializer_list<base::string16> args) {
  const base::string16 format = GetLocalizedString(id);
  const base::string16 placeholder(kPlaceholder);
  base::string16 out;
  size_t from = 0;
  auto arg = args.begin();
  for (size_t at = format.find(placeholder); at != base::string16::npos && arg != args.end();
       at = format.find(placeholder, from)) {
    out.append(format, from, at - from);
    out.append(*arg++);
    from = at + placeholder.size();
  }
  out.append(format, from, base::string16::npos);
  return out;
}

// The limit is in pixels, not characters: with a sample 12 wide, |times| 6 allows 72, and a text
// that fits comes back whole.
base::string16 ElideToSampleWidths(const base::string16& text, int times) {
  return gfx::ElideText(text, gfx::FontList(kFontPrimary), static_cast<float>(times * GetSampleTextWidth(kFontPrimary)),
                        gfx::ELIDE_AT_END);
}

// LuckyGiftStatusView ------------------------------------------------------------

LuckyGiftStatusView::LuckyGiftStatusView() {
  using views::GridLayout;
  image_ = new views::ImageView;
  label_ = new OrvelleLabel(base::string16());
  ApplyLabelStyleNormal(label_);
  label_->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* centred = layout->AddColumnSet(0);
  // Set 0 centres the picture at its own size. Set 1 gives the label the full width, in which its
  // text is centred. The padding rows of weight 1 above and below share the spare height and so
  // keep the pair in the middle.
  centred->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  views::ColumnSet* full = layout->AddColumnSet(1);
  full->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  layout->AddPaddingRow(1, 0);
  layout->StartRow(0, 0);
  layout->AddView(image_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 1);
  layout->AddView(label_);
  layout->AddPaddingRow(1, 0);
  // Needs both the image and the label, so it comes after they are made.
  SetState(kLoading);
}

LuckyGiftStatusView::~LuckyGiftStatusView() = default;

void LuckyGiftStatusView::SetStateText(LuckyGiftStatus state, const base::string16& text) {
  texts_[state] = text;
  // A text for another state is only stored and appears when SetState reaches that state.
  if (state == state_)
    label_->SetText(text);
}

void LuckyGiftStatusView::SetState(int state) {
  if (state < kLoading || state > kFailed)
    return;
  state_ = state;
  if (gfx::ImageSkia* image = GetImageSkiaNamed(StatusImage(state)))
    image_->SetImage(*image);
  auto text = texts_.find(state);
  // A state that was never given a text clears the label, so the previous state's words do not
  // stay beside the new picture.
  label_->SetText(text == texts_.end() ? base::string16() : text->second);
  Layout();
  SchedulePaint();
}

void LuckyGiftStatusView::SetTextColor(SkColor color) {
  label_->SetTextColor(color);
}

// LuckyGiftImageView -------------------------------------------------------------

LuckyGiftImageView::LuckyGiftImageView(secret::SecretCore* secret_core, ImageFetcher* fetcher)
    : OrvelleImageButton(nullptr),
      secret_core_(secret_core),
      fetcher_(std::make_unique<ImageFetcherAsync>(this, fetcher)) {
  SetStretch(true);
  set_cursor(gfx::kNullCursor);
  ShowDefault();
}

LuckyGiftImageView::~LuckyGiftImageView() = default;

void LuckyGiftImageView::ShowDefault() {
  showing_gift_image_ = false;
  SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(IDR_LUCKY_GIFT_DEFAULT_GIFT));
  SchedulePaint();
}

// Empty or undecodable bytes change nothing, which leaves the default picture that both setters
// put up before asking.
void LuckyGiftImageView::ShowEncoded(const std::string& bytes) {
  if (bytes.empty())
    return;
  gfx::ImageSkia image = orvelle::DecodeImage(bytes.data(), bytes.size());
  if (image.isNull())
    return;
  showing_gift_image_ = true;
  SetImage(views::CustomButton::STATE_NORMAL, &image);
  SchedulePaint();
}

// The order matters: the default picture goes up and both kinds of pending answer are dropped
// before the new request, or a late picture of the former gift could replace the new one.
void LuckyGiftImageView::SetGiftId(int gift_id) {
  ShowDefault();
  fetcher_->CancelRequests();
  weak_factory_.InvalidateWeakPtrs();
  // A later address, even the one shown before, downloads again.
  image_url_.clear();
  fetcher_->RequestGiftInfo(gift_id);
}

void LuckyGiftImageView::OnGiftInfoReady(const GiftInfoResult& result) {
  ShowEncoded(result.image_data);
}

void LuckyGiftImageView::SetImageUrl(const std::string& url) {
  // An empty address keeps the present picture. The address is remembered before the download
  // starts, so repeating it neither restarts a running download nor flickers back to the default.
  if (url.empty() || url == image_url_)
    return;
  image_url_ = url;
  ShowDefault();
  fetcher_->CancelRequests();
  weak_factory_.InvalidateWeakPtrs();
  // The core given to the constructor wins over the process's; with neither, the default picture
  // stays.
  secret::SecretCore* core = secret_core_ ? secret_core_ : orvelle::GetSecretCore();
  if (!core)
    return;
  secret::RequestHandle request;
  core->danmaku_qina_service()->DownloadData(
      &request, url, base::Bind(&LuckyGiftImageView::OnDownloaded, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void LuckyGiftImageView::OnDownloaded(bool ok, const std::string& bytes) {
  if (ok)
    ShowEncoded(bytes);
}

// LuckyGiftScrollBar -------------------------------------------------------------

LuckyGiftScrollBar::LuckyGiftScrollBar() : FloatingScrollBar(kVertical) {}

void LuckyGiftScrollBar::Paint(gfx::Canvas* canvas) {
  if (!visible() || thumb_state() == FloatingScrollBarPart::kHidden)
    return;
  const gfx::Rect& thumb = thumb_bounds();
  // The painted strip hugs the right edge of the thumb: with the thumb ending at x 100 and a
  // scaled width of 3 it covers 97 to 100.
  const int width = GetLengthByDPIScale(kThumbWidth);
  canvas->FillRect(gfx::Rect(thumb.right() - width, thumb.y(), width, thumb.height()), kThumbColor);
}

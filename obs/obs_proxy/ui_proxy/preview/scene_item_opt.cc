/*
 * Each command names its scene and item as text; both are looked up afresh in the loaded
 * collection and kept in scene_ and scene_item_ for the handler that the command id selects.
 * Placement handlers compute a position, a scale and a size and write them through one helper. The
 * automatic fit takes two commands: the first remembers the item's name, the second starts a fit
 * only for a remembered name. That fit runs in tasks on the current message loop with references
 * of its own.
 */
#include "obs/obs_proxy/ui_proxy/preview/scene_item_opt.h"

#include <obs.h>

#include <algorithm>
#include <memory>
#include <random>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "base/time/time.h"
#include "obs/obs_proxy/core_proxy/scene_collection/scene_item_impl.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"

namespace obs_proxy_ui {
namespace {

// A source that has just been added often reports no size for a while (an
// image still decoding, a camera still opening). The fit looks again after
// growing random pauses, at most this many times.
constexpr int kMaxSizeWaits = 5;
// Pauses last 1 to 2^attempt units, so five of them take at most 1 + 2 + 4 + 8 + 16 = 31 units,
// 3.1 seconds, and at least 5 units, half a second.
constexpr int kSizeWaitUnitMs = 100;

struct Size {
  uint32_t width = 0;
  uint32_t height = 0;
};

Size BaseSize(obs_source_t *source) {
  return {obs_source_get_base_width(source), obs_source_get_base_height(source)};
}

// Starts from the item's present info so that fields not set here, such as the alignment, are
// written back unchanged. With OBS_BOUNDS_NONE the scale alone sizes the item; width and height
// are merely stored as its bounds.
void WriteTransform(obs_sceneitem_t *item, float x, float y, float scale, uint32_t width, uint32_t height) {
  obs_transform_info info;
  obs_sceneitem_get_info(item, &info);
  vec2_set(&info.pos, x, y);
  info.rot = 0.f;
  vec2_set(&info.scale, scale, scale);
  info.bounds_type = OBS_BOUNDS_NONE;
  vec2_set(&info.bounds, static_cast<float>(width), static_cast<float>(height));
  obs_sceneitem_set_info(item, &info);
}

int RandomWaitUnits(int attempt) {
  static std::minstd_rand generator{std::random_device{}()};
  std::uniform_int_distribution<int> units(1, 1 << attempt);
  return units(generator);
}

// What the automatic fit of one item holds while it waits: a weak reference
// to the item's source (it may be removed meanwhile), and the scene and the
// item themselves.
class PendingFit {
 public:
  PendingFit(obs_sceneitem_t *item, obs_source_t *scene_source)
      : source_(obs_source_get_weak_source(obs_sceneitem_get_source(item))),
        scene_source_(obs_source_get_ref(scene_source)),
        item_(item) {
    obs_sceneitem_addref(item_);
  }
  ~PendingFit() {
    obs_weak_source_release(source_);
    obs_source_release(scene_source_);
    obs_sceneitem_release(item_);
  }
  PendingFit(const PendingFit &) = delete;
  PendingFit &operator=(const PendingFit &) = delete;

  // Looks at the source's size from a posted task and, while it has none,
  // again after a pause; the fit runs once it has one or the waits are used
  // up. Nothing blocks a thread meanwhile.
  static void Start(std::shared_ptr<PendingFit> fit) { Post(std::move(fit), base::TimeDelta()); }

 private:
  // The bound task owns a share of the fit, so the object and its references live until the last
  // task has run or been dropped. The calling thread needs a message loop.
  static void Post(std::shared_ptr<PendingFit> fit, base::TimeDelta delay) {
    base::MessageLoop::current()->PostDelayedTask(
        FROM_HERE_WITH_EXPLICIT_FUNCTION("obs_proxy_ui::SceneItemOpt::ScaleSceneItemToFitDisplay"),
        base::Bind(&PendingFit::Check, std::move(fit)), delay);
  }

  // No source back from the weak reference means it was destroyed; nothing is posted again, and
  // the fit ends with this task.
  static void Check(const std::shared_ptr<PendingFit> &fit) {
    obs_source_t *source = obs_weak_source_get_source(fit->source_);
    if (!source)
      return;
    const Size size = BaseSize(source);
    obs_source_release(source);
    // A size counts only when both sides are non-zero. After the last pause the fit is called even
    // without a size, and FitIntoCanvas then leaves the item alone.
    if ((size.width && size.height) || fit->attempt_ == kMaxSizeWaits) {
      fit->FitIntoCanvas();
      return;
    }
    const int units = RandomWaitUnits(fit->attempt_++);
    Post(fit, base::TimeDelta::FromMilliseconds(units * kSizeWaitUnitMs));
  }

  // Only an item larger than the canvas in some direction is shrunk into it.
  void FitIntoCanvas() {
    obs_source_t *source = obs_weak_source_get_source(source_);
    if (!source)
      return;
    const Size item = BaseSize(source);
    obs_source_release(source);
    const Size canvas = BaseSize(scene_source_);
    if (!item.width || !item.height || !canvas.width || !canvas.height)
      return;
    if (item.width <= canvas.width && item.height <= canvas.height)
      return;
    const double source_aspect = static_cast<double>(item.width) / item.height;
    const double canvas_aspect = static_cast<double>(canvas.width) / canvas.height;
    uint32_t width = canvas.width, height = canvas.height;
    float scale;
    // A relatively wider item is limited by the canvas width: 3840x1440 on 1280x720 has aspect
    // 2.67 against 1.78, so it becomes 1280x480 at scale 1/3.
    if (source_aspect > canvas_aspect) {
      height = static_cast<uint32_t>(canvas.width / source_aspect);
      scale = static_cast<float>(canvas.width) / item.width;
    } else {
      // Otherwise, equal aspects included, the height limits: 1000x1000 becomes 720x720 at scale
      // 0.72.
      width = static_cast<uint32_t>(canvas.height * source_aspect);
      scale = static_cast<float>(canvas.height) / item.height;
    }
    WriteTransform(item_, canvas.width * 0.5f - width * 0.5f, canvas.height * 0.5f - height * 0.5f, scale, width,
                   height);
  }

  obs_weak_source_t *source_;
  obs_source_t *scene_source_;
  obs_sceneitem_t *item_;
  int attempt_ = 0;
};

// Sound has no picture to fit, so waiting for its size would be pointless.
bool IsQueuedForFit(obs_proxy::SceneItemType type) {
  return type != obs_proxy::SceneItemType::Text && type != obs_proxy::SceneItemType::AudioInputCapture &&
         type != obs_proxy::SceneItemType::AudioOutputCapture;
}

// The cast is unchecked: it holds only while the items handed in are SceneItemImpl objects.
obs_sceneitem_t *EngineItem(obs_proxy::SceneItem *item) {
  return static_cast<obs_proxy::SceneItemImpl *>(item)->engine_item();
}

obs_proxy::SceneCollection *CurrentCollection() {
  return obs_proxy::IsOBSCoreStarted() ? obs_proxy::GetCoreProxy()->GetSceneCollection() : nullptr;
}

}  // namespace

// Create this after the core has started: Execute refreshes only a non-null collection, so an
// operator built earlier ignores every command.
SceneItemOpt::SceneItemOpt() : scene_collection_(CurrentCollection()) {
  LOG_IF(ERROR, !scene_collection_) << "Check failed: scene_collection_. ";
}

void SceneItemOpt::Execute(int command, const SceneItemCmdParams &params) {
  // The core proxy replaces its collection when another one is loaded; the
  // one this operator started with may be gone.
  if (scene_collection_)
    scene_collection_ = CurrentCollection();
  if (!scene_collection_)
    return;
  const std::string scene_name = base::WideToUTF8(params.scene_name);
  const std::string item_name = base::WideToUTF8(params.item_name);
  LOG_IF(ERROR, scene_name.empty() || item_name.empty())
      << "Check failed: !scene_name.empty() && !item_name.empty(). ";
  scene_ = scene_collection_->GetScene(scene_name);
  if (!scene_) {
    LOG(ERROR) << "Check failed: scene_. ";
    return;
  }
  scene_item_ = scene_->GetItem(item_name);
  if (!scene_item_) {
    LOG(ERROR) << "Check failed: scene_item_. ";
    return;
  }
  RunCommand(command, params);
}

void SceneItemOpt::RunCommand(int command, const SceneItemCmdParams &params) {
  // A copy, so the name stays valid while RemoveItem takes the item away.
  const std::string item_name = scene_item_->name();
  switch (command) {
    case IDC_SCENEITEM_TRANSFORM_1:
      ShowAtSourceSize();
      break;
    case IDC_SCENEITEM_TRANSFORM_2:
      FitInsideCanvas();
      break;
    case IDC_SCENEITEM_MOVE_TOP:
      scene_item_->SetOrder(OBS_ORDER_MOVE_TOP);
      break;
    case IDC_SCENEITEM_MOVE_BOTTOM:
      scene_item_->SetOrder(OBS_ORDER_MOVE_BOTTOM);
      break;
    case IDC_SCENEITEM_MOVE_UP:
      scene_item_->SetOrder(OBS_ORDER_MOVE_UP);
      break;
    case IDC_SCENEITEM_MOVE_DOWN:
      scene_item_->SetOrder(OBS_ORDER_MOVE_DOWN);
      break;
    case IDC_SCENEITEM_SELECT_ONLY:
      SelectOnly();
      break;
    case IDC_SCENEITEM_DESELECT:
      scene_item_->SetSelected(false);
      break;
    case IDC_SCENEITEM_TOGGLE_VISIBLE:
      scene_item_->SetVisible(!scene_item_->IsVisible());
      break;
    case IDC_SCENEITEM_DELETE:
      scene_->RemoveItem(item_name);
      scene_item_ = nullptr;
      break;
    case IDC_SCENEITEM_TOGGLE_LOCK:
      scene_item_->SetLocked(!scene_item_->IsLocked());
      scene_->NotifyItemLockChanged(item_name);
      break;
    case IDC_SCENEITEM_QUEUE_FIT_TO_SCREEN:
      QueueFit(item_name);
      break;
    case IDC_SCENEITEM_FIT_TO_SCREEN:
      FitIfQueued(item_name);
      break;
    case IDC_SCENEITEM_REORDER:
      Reorder(params.item_names);
      break;
    default:
      break;
  }
}

// Writing the inverse cancels the preview's own scale: at 0.5 the item gets scale 2, so one source
// pixel covers one host pixel.
void SceneItemOpt::ShowAtSourceSize() {
  UIProxyImpl *proxy = UIProxyImpl::GetInstance();
  OBSPreview *preview = proxy ? proxy->main_preview() : nullptr;
  const float preview_scale = preview ? preview->layout().scale : 0.f;
  // Covers a missing preview and one not laid out yet, and keeps the division below from using
  // zero.
  if (preview_scale <= 0.f)
    return;
  const Size source = BaseSize(scene_item_->GetSource());
  WriteTransform(EngineItem(scene_item_), 0.f, 0.f, 1.f / preview_scale, source.width, source.height);
}

// Unlike the automatic fit this also enlarges: 100x100 on a 1280x720 canvas becomes 720x720 at
// scale 7.2, placed at (280, 0).
void SceneItemOpt::FitInsideCanvas() {
  const Size source = BaseSize(scene_item_->GetSource());
  const Size canvas = BaseSize(scene_->GetSource());
  // A source without a size yet has no aspect ratio to keep.
  if (!source.width || !source.height || !canvas.width || !canvas.height)
    return;
  const float ratio = static_cast<float>(source.width) / static_cast<float>(source.height);
  uint32_t width = canvas.width, height = canvas.height;
  float scale;
  if (ratio > static_cast<float>(canvas.width) / static_cast<float>(canvas.height)) {
    height = static_cast<uint32_t>(canvas.width / ratio);
    scale = static_cast<float>(width) / source.width;
  } else {
    width = static_cast<uint32_t>(canvas.height * static_cast<double>(ratio));
    scale = static_cast<float>(height) / source.height;
  }
  // Integer halves keep the position on whole units: for a 240-wide result on a 1280-wide canvas,
  // 640 - 120 = 520.
  const int x = static_cast<int>(canvas.width) / 2 - static_cast<int>(width) / 2;
  const int y = static_cast<int>(canvas.height) / 2 - static_cast<int>(height) / 2;
  WriteTransform(EngineItem(scene_item_), static_cast<float>(x), static_cast<float>(y), scale, width, height);
}

// If the item is already selected it is not deselected on the way; only the others are.
void SceneItemOpt::SelectOnly() {
  for (obs_proxy::SceneItem *item : scene_->GetItems()) {
    if (item && item != scene_item_)
      item->SetSelected(false);
  }
  scene_item_->SetSelected(true);
}

void SceneItemOpt::Reorder(const std::vector<std::wstring> &bottom_up) {
  int position = 0;
  for (const std::wstring &name : bottom_up) {
    obs_proxy::SceneItem *item = scene_->GetItem(base::WideToUTF8(name));
    if (item)
      item->SetOrderPosition(position);
    // Counted for a missing name too, so later items keep the index they have in the list: in a,
    // b, nobody, d the last goes to position 3.
    ++position;
  }
}

// Names are not made unique: each entry later allows one fit.
void SceneItemOpt::QueueFit(const std::string &item_name) {
  if (IsQueuedForFit(scene_item_->type()))
    pending_fit_items_.push_back(item_name);
}

void SceneItemOpt::FitIfQueued(const std::string &item_name) {
  auto queued = std::find(pending_fit_items_.begin(), pending_fit_items_.end(), item_name);
  if (queued == pending_fit_items_.end())
    return;
  // Only the first matching entry is used up. The iterator stays valid because this call merely
  // posts a task and leaves the list alone.
  ScaleSceneItemToFitDisplay(item_name);
  pending_fit_items_.erase(queued);
}

// scene_ is what the latest lookup in Execute left; it is null before the first command, and
// nothing is fitted then.
void SceneItemOpt::ScaleSceneItemToFitDisplay(const std::string &item_name) {
  obs_proxy::SceneItem *item = scene_ ? scene_->GetItem(item_name) : nullptr;
  if (!item)
    return;
  PendingFit::Start(std::make_shared<PendingFit>(EngineItem(item), scene_->GetSource()));
}

}  // namespace obs_proxy_ui

/*
 * Turns the camera editor's slider ratios and choices into settings on a CameraSceneItemHelper and
 * back. A device change takes two calls, SetVideoDeviceId and then
 * RegisterSceneItemDeferredUpdate, and the engine's answer comes back as a posted task that ends
 * in OnDeviceUpdated. The device, beauty and colour pages keep separate snapshots, made of steps
 * that write saved values straight to the helper. A page's Snapshot method has to run before its
 * Restore method.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/source_camera_property_presenter_impl.h"

#include <cstdio>

#include "base/bind.h"
#include "base/logging.h"
#include "orvelle/orvelle/kessamo/obs/sources/camera_scene_item_helper.h"
#include "orvelle/orvelle/orvelle_thread.h"

namespace {

constexpr int kPercentMax = 100;
// Brightness and contrast lie on both sides of zero, so zero is the middle of their range and not
// its start.
constexpr int kAdjustmentMin = -50;
constexpr int kAdjustmentMax = 50;
// Similarity and smoothness share this range, which starts at 1; spill and opacity use 0 to
// kPercentMax instead.
constexpr int kKeyRangeMin = 1;
constexpr int kKeyRangeMax = 1000;
constexpr int kMaxWidth = 1920;
constexpr int kMaxHeight = 1080;

// Restoring a page whose snapshot was not taken logs the name in |check| and leaves the item as it
// is. The snapshot is not cleared after it runs.
void RunRestore(const std::unique_ptr<SourceSnapshot>& snapshot, const char* check) {
  if (!snapshot) {
    LOG(ERROR) << "Check failed: " << check << ". ";
    return;
  }
  snapshot->Run();
}

}  // namespace

bool IsOfferedCameraResolution(const std::string& resolution) {
  int width = 0;
  int height = 0;
  char separator = 0;
  char trailing = 0;
  // The fourth field is there to catch text after the height. "1280x720" fills three fields and
  // passes, "1280x720p" fills four and "1280" one, and both are refused.
  if (std::sscanf(resolution.c_str(), "%d%c%d%c", &width, &separator, &height, &trailing) != 3)
    return false;
  // The limits are inclusive and apply to each side by itself: "1920x1080" is offered, but
  // "1080x1920" is not, as its height is over 1080.
  return separator == 'x' && width <= kMaxWidth && height <= kMaxHeight;
}

SourceCameraPropertyPresenterImpl::SourceCameraPropertyPresenterImpl(obs_proxy::SceneItem* item,
                                                                     CameraPropertyViewDelegate* view)
    : SourcePropertyPresenter(item), camera_helper_(std::make_unique<CameraSceneItemHelper>(item)), view_(view) {}

SourceCameraPropertyPresenterImpl::~SourceCameraPropertyPresenterImpl() {
  // Done before the members are destroyed, so a report still queued for the UI thread finds a dead
  // weak pointer and is dropped. Weak pointers belong to the thread that uses them, here the UI
  // thread, so the presenter has to be destroyed there.
  weak_factory_.InvalidateWeakPtrs();
}

float SourceCameraPropertyPresenterImpl::GetVolume() const {
  return ValueToRatio(camera_helper_->GetVolumeDeflection(), 0, kPercentMax);
}

void SourceCameraPropertyPresenterImpl::SetVolume(float ratio) {
  camera_helper_->SetVolumeDeflection(RatioToValue(ratio, 0, kPercentMax));
}

bool SourceCameraPropertyPresenterImpl::IsMuted() const {
  return camera_helper_->IsMuted();
}

void SourceCameraPropertyPresenterImpl::SetMuted(bool muted) {
  camera_helper_->SetMuted(muted);
}

std::vector<StringListItem> SourceCameraPropertyPresenterImpl::GetVideoDevices(
    const base::string16& default_text) const {
  std::vector<StringListItem> devices = camera_helper_->GetVideoDevices();
  // An empty list stays empty, so the caller can still tell that there is no device to choose; a
  // lone default entry would hide that.
  if (!devices.empty())
    devices.insert(devices.begin(), StringListItem{true, std::string(), default_text});
  return devices;
}

std::string SourceCameraPropertyPresenterImpl::GetVideoDeviceId() const {
  return camera_helper_->GetVideoDeviceId();
}

void SourceCameraPropertyPresenterImpl::SetVideoDeviceId(const std::string& id) {
  camera_helper_->SetVideoDeviceId(id);
}

void SourceCameraPropertyPresenterImpl::FlipVertical() {
  camera_helper_->FlipVertical();
}

void SourceCameraPropertyPresenterImpl::FlipHorizontal() {
  camera_helper_->FlipHorizontal();
}

float SourceCameraPropertyPresenterImpl::GetLightenLevel() const {
  return ValueToRatio(camera_helper_->GetLightenLevel(), 0, kPercentMax);
}

void SourceCameraPropertyPresenterImpl::SetLightenLevel(float ratio) {
  camera_helper_->SetLightenLevel(RatioToValue(ratio, 0, kPercentMax));
}

float SourceCameraPropertyPresenterImpl::GetBlurLevel() const {
  return ValueToRatio(camera_helper_->GetBlurLevel(), 0, kPercentMax);
}

void SourceCameraPropertyPresenterImpl::SetBlurLevel(float ratio) {
  camera_helper_->SetBlurLevel(RatioToValue(ratio, 0, kPercentMax));
}

int SourceCameraPropertyPresenterImpl::GetBeautyColorFilter() const {
  return camera_helper_->GetBeautyColorFilter();
}

void SourceCameraPropertyPresenterImpl::SetBeautyColorFilter(int filter) {
  camera_helper_->SetBeautyColorFilter(filter);
}

float SourceCameraPropertyPresenterImpl::GetBrightness() const {
  return ValueToRatio(camera_helper_->GetBrightness(), kAdjustmentMin, kAdjustmentMax);
}

void SourceCameraPropertyPresenterImpl::SetBrightness(float ratio) {
  camera_helper_->SetBrightness(RatioToValue(ratio, kAdjustmentMin, kAdjustmentMax));
}

float SourceCameraPropertyPresenterImpl::GetContrast() const {
  return ValueToRatio(camera_helper_->GetContrast(), kAdjustmentMin, kAdjustmentMax);
}

void SourceCameraPropertyPresenterImpl::SetContrast(float ratio) {
  camera_helper_->SetContrast(RatioToValue(ratio, kAdjustmentMin, kAdjustmentMax));
}

std::vector<StringListItem> SourceCameraPropertyPresenterImpl::GetResolutions(
    const base::string16& default_text) const {
  std::vector<StringListItem> offered;
  for (StringListItem& entry : camera_helper_->GetResolutions()) {
    // An empty result marks the first entry, which is kept whatever its value and takes the
    // default name. For the values "", "1280x720" and "2560x1440", the first is renamed, the
    // second kept and the third dropped.
    if (offered.empty()) {
      entry.name = default_text;
      offered.push_back(std::move(entry));
    } else if (entry.value.empty() || IsOfferedCameraResolution(entry.value)) {
      offered.push_back(std::move(entry));
    }
  }
  return offered;
}

std::string SourceCameraPropertyPresenterImpl::GetResolution() const {
  return camera_helper_->GetResolution();
}

void SourceCameraPropertyPresenterImpl::SetResolution(const std::string& resolution) {
  camera_helper_->SetResolution(resolution);
}

std::vector<IntListItem> SourceCameraPropertyPresenterImpl::GetAudioOutputModes() const {
  return camera_helper_->GetAudioOutputModes();
}

int64_t SourceCameraPropertyPresenterImpl::GetAudioOutputMode() const {
  return camera_helper_->GetAudioOutputMode();
}

void SourceCameraPropertyPresenterImpl::SetAudioOutputMode(int64_t mode) {
  camera_helper_->SetAudioOutputMode(mode);
}

bool SourceCameraPropertyPresenterImpl::IsChromaKeyEnabled() const {
  return camera_helper_->IsChromaKeyEnabled();
}

void SourceCameraPropertyPresenterImpl::SetChromaKeyEnabled(bool enabled) {
  camera_helper_->SetChromaKeyEnabled(enabled);
}

int SourceCameraPropertyPresenterImpl::GetChromaKeyColorType() const {
  return camera_helper_->GetChromaKeyColorType();
}

// False means that the key is off and nothing was stored, so the key has to be enabled before its
// colour is chosen. The setters for similarity, smoothness, spill and opacity follow the same
// rule, while the getters read the helper whether the key is on or not.
bool SourceCameraPropertyPresenterImpl::SetChromaKeyColorType(int type) {
  if (!camera_helper_->IsChromaKeyEnabled())
    return false;
  camera_helper_->SetChromaKeyColorType(type);
  return true;
}

float SourceCameraPropertyPresenterImpl::GetSimilarity() const {
  return ValueToRatio(camera_helper_->GetSimilarity(), kKeyRangeMin, kKeyRangeMax);
}

// The ratio is converted only after the check, so a slider moved while the key is off leaves the
// stored similarity alone.
bool SourceCameraPropertyPresenterImpl::SetSimilarity(float ratio) {
  if (!camera_helper_->IsChromaKeyEnabled())
    return false;
  camera_helper_->SetSimilarity(RatioToValue(ratio, kKeyRangeMin, kKeyRangeMax));
  return true;
}

float SourceCameraPropertyPresenterImpl::GetSmoothness() const {
  return ValueToRatio(camera_helper_->GetSmoothness(), kKeyRangeMin, kKeyRangeMax);
}

bool SourceCameraPropertyPresenterImpl::SetSmoothness(float ratio) {
  if (!camera_helper_->IsChromaKeyEnabled())
    return false;
  camera_helper_->SetSmoothness(RatioToValue(ratio, kKeyRangeMin, kKeyRangeMax));
  return true;
}

float SourceCameraPropertyPresenterImpl::GetSpill() const {
  return ValueToRatio(camera_helper_->GetSpill(), 0, kPercentMax);
}

bool SourceCameraPropertyPresenterImpl::SetSpill(float ratio) {
  if (!camera_helper_->IsChromaKeyEnabled())
    return false;
  camera_helper_->SetSpill(RatioToValue(ratio, 0, kPercentMax));
  return true;
}

float SourceCameraPropertyPresenterImpl::GetChromaKeyOpacity() const {
  return ValueToRatio(camera_helper_->GetChromaKeyOpacity(), 0, kPercentMax);
}

bool SourceCameraPropertyPresenterImpl::SetChromaKeyOpacity(float ratio) {
  if (!camera_helper_->IsChromaKeyEnabled())
    return false;
  camera_helper_->SetChromaKeyOpacity(RatioToValue(ratio, 0, kPercentMax));
  return true;
}

// Call this after SetVideoDeviceId, on the UI thread. The handler is for one report, so each
// device switch needs its own call.
void SourceCameraPropertyPresenterImpl::RegisterSceneItemDeferredUpdate() {
  // Runs on the engine's thread: only the weak pointer crosses over.
  auto report = [](base::WeakPtr<SourceCameraPropertyPresenterImpl> weak) {
    // The weak pointer is the receiver of the bound call, so the task does nothing if the
    // presenter is gone by the time it runs.
    OrvelleThread::PostTask(OrvelleThread::UI, FROM_HERE,
                            base::Bind(&SourceCameraPropertyPresenterImpl::OnDeviceUpdated, weak));
  };
  // Installed before Update, since the engine works on another thread and could otherwise report
  // before a handler is there to hear it.
  InstallOneShotDeferredUpdateHandler(scene_item(), base::Bind(report, weak_factory_.GetWeakPtr()));
  LOG(INFO) << "[camera source property dialog] device changed, updating";
  Update();
}

// Runs on the UI thread as the posted task. Without a view it logs an error and stops, so the
// "updated" line in the log means that the delegate was told.
void SourceCameraPropertyPresenterImpl::OnDeviceUpdated() {
  if (!view_) {
    LOG(ERROR) << "Check failed: view_. ";
    return;
  }
  view_->OnDeviceUpdated();
  LOG(INFO) << "[camera source property dialog] device changed, updated";
}

std::vector<base::string16> SourceCameraPropertyPresenterImpl::SplitString(const base::string16& text) {
  std::vector<base::string16> pieces;
  size_t position = 0;
  while (position < text.size()) {
    const size_t end = text.find(u'#', position);
    // Text after the last '#' is not an entry: "a#b#" gives "a" and "b", but "a#b" gives just "a".
    // Two marks in a row give an empty entry, so "a##" becomes "a" and "", and an empty text gives
    // no entries.
    if (end == base::string16::npos)
      break;
    pieces.push_back(text.substr(position, end - position));
    position = end + 1;
  }
  return pieces;
}

// Saves the device page's settings, with the item's transform among them. The steps hold copies of
// the values but a plain pointer to the helper, so they are usable only while the presenter lives.
void SourceCameraPropertyPresenterImpl::SnapshotCamera() {
  CameraSceneItemHelper* helper = camera_helper_.get();
  auto snapshot = std::make_unique<SourceSnapshot>();
  const std::string device = helper->GetVideoDeviceId();
  const std::string resolution = helper->GetResolution();
  const int64_t audio_mode = helper->GetAudioOutputMode();
  const int volume = helper->GetVolumeDeflection();
  const bool muted = helper->IsMuted();
  const obs_proxy::SceneItemTransform transform = helper->GetTransform();
  // Made along with the other readings, while the item is still unchanged, but added after the
  // setters whose keys it names and before the final update.
  std::function<void()> keep_keys =
      KeepUnsetStep(helper, {"video_device_id", "res_type", "resolution", "audio_output_mode"});
  snapshot->Add([helper, device] { helper->SetVideoDeviceId(device); });
  snapshot->Add([helper, resolution] { helper->SetResolution(resolution); });
  snapshot->Add([helper, audio_mode] { helper->SetAudioOutputMode(audio_mode); });
  snapshot->Add([helper, volume] { helper->SetVolumeDeflection(volume); });
  snapshot->Add([helper, muted] { helper->SetMuted(muted); });
  snapshot->Add([helper, transform] { helper->SetTransform(transform); });
  snapshot->Add(std::move(keep_keys));
  snapshot->Add([helper] { helper->Update(); });
  camera_snapshot_ = std::move(snapshot);
}

void SourceCameraPropertyPresenterImpl::RestoreCamera() {
  RunRestore(camera_snapshot_, "camera_snapshot_");
}

// Brightness and contrast are saved here with the beauty settings, so restoring this page also
// undoes changes to those two.
void SourceCameraPropertyPresenterImpl::SnapshotBeauty() {
  CameraSceneItemHelper* helper = camera_helper_.get();
  auto snapshot = std::make_unique<SourceSnapshot>();
  const int lighten = helper->GetLightenLevel();
  const int blur = helper->GetBlurLevel();
  const int contrast = helper->GetContrast();
  const int brightness = helper->GetBrightness();
  const int color_filter = helper->GetBeautyColorFilter();
  snapshot->Add([helper, lighten] { helper->SetLightenLevel(lighten); });
  snapshot->Add([helper, blur] { helper->SetBlurLevel(blur); });
  snapshot->Add([helper, contrast] { helper->SetContrast(contrast); });
  snapshot->Add([helper, brightness] { helper->SetBrightness(brightness); });
  snapshot->Add([helper, color_filter] { helper->SetBeautyColorFilter(color_filter); });
  // This page ends with UpdateFilters, where the device and colour pages end with Update.
  snapshot->Add([helper] { helper->UpdateFilters(); });
  beauty_snapshot_ = std::move(snapshot);
}

void SourceCameraPropertyPresenterImpl::RestoreBeauty() {
  RunRestore(beauty_snapshot_, "beauty_snapshot_");
}

// Saves the face sticker together with the chroma key, so RestoreColor puts both back.
void SourceCameraPropertyPresenterImpl::SnapshotColor() {
  CameraSceneItemHelper* helper = camera_helper_.get();
  auto snapshot = std::make_unique<SourceSnapshot>();
  const int sticker = helper->GetFaceStickerIndex();
  const bool chroma = helper->IsChromaKeyEnabled();
  const int color_type = helper->GetChromaKeyColorType();
  const int similarity = helper->GetSimilarity();
  const int smoothness = helper->GetSmoothness();
  const int opacity = helper->GetChromaKeyOpacity();
  const int spill = helper->GetSpill();
  std::function<void()> keep_keys = KeepUnsetStep(helper, {"face_sticker_index"});
  snapshot->Add([helper, sticker] { helper->SetFaceStickerIndex(sticker); });
  snapshot->Add([helper, chroma] { helper->SetChromaKeyEnabled(chroma); });
  // Written through the helper and not through this class's own setter, which would refuse the
  // value when the restored state has the key off. The same holds for the four tuning values
  // below.
  snapshot->Add([helper, color_type] { helper->SetChromaKeyColorType(color_type); });
  snapshot->Add([helper, similarity] { helper->SetSimilarity(similarity); });
  snapshot->Add([helper, smoothness] { helper->SetSmoothness(smoothness); });
  snapshot->Add([helper, opacity] { helper->SetChromaKeyOpacity(opacity); });
  snapshot->Add([helper, spill] { helper->SetSpill(spill); });
  // Moved in after the sticker's setter, the one setter here whose key it names, and ahead of the
  // update.
  snapshot->Add(std::move(keep_keys));
  snapshot->Add([helper] { helper->Update(); });
  color_snapshot_ = std::move(snapshot);
}

void SourceCameraPropertyPresenterImpl::RestoreColor() {
  RunRestore(color_snapshot_, "color_snapshot_");
}

int SourceCameraPropertyPresenterImpl::GetFaceStickerIndex() const {
  return camera_helper_->GetFaceStickerIndex();
}

void SourceCameraPropertyPresenterImpl::SetFaceStickerIndex(int index) {
  camera_helper_->SetFaceStickerIndex(index);
}

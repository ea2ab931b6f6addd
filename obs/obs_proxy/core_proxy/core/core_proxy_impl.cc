/*
 * Starts the engine and owns what runs on it: the two output services and the scene collection.
 * InitializeProxy installs the delegate and creates the single instance, after which StartOBS
 * brings up logging, libobs, audio, video, modules and outputs in that order. Failures during
 * start leave as exceptions, while the later audio and video resets turn theirs into a log line
 * and false. Preferences and the profile folder are read through the delegate, so it has to be in
 * place before these calls.
 */
#include "obs/obs_proxy/core_proxy/core/core_proxy_impl.h"

#include <dlfcn.h>
#include <obs.h>
#include <unistd.h>

#include <filesystem>

#include "base/logging.h"
#include "obs/obs_proxy/app/obs_access_stub.h"
#include "obs/obs_proxy/core_proxy/core/engine_platform.h"
#include "obs/obs_proxy/core_proxy/core/ensure_failure.h"
#include "obs/obs_proxy/core_proxy/core/ffmpeg_log_hook.h"
#include "obs/obs_proxy/core_proxy/core/obs_log_hook.h"
#include "obs/obs_proxy/core_proxy/scene_collection/media_reconnect_hold.h"
#include "obs/obs_proxy/core_proxy/scene_collection/scene_collection_impl.h"
#include "obs/obs_proxy/public/proxy/core_proxy_errors.h"
#include "obs/obs_proxy/public/proxy/engine_preferences.h"
#include "obs/obs_proxy/public/proxy/ui_proxy.h"
#include "obs/obs_proxy/utils/video_setup.h"

namespace obs_proxy {
namespace {

CoreProxyImpl *g_core_proxy_instance = nullptr;
bool g_obs_core_started = false;
// Kept outside the instance, so they can be set before it exists and outlast it. An empty factory
// means that the service is not created.
OutputServiceFactory g_output_service_factory;
ColiveOutputServiceFactory g_colive_output_service_factory;

using CameraFrameHideFunction = void (*)(int32_t);
CameraFrameHideFunction g_camera_frame_hide = nullptr;

constexpr char kDefaultCollectionFile[] = "untitled.json";
// The folder libobs keeps its modules' configuration in, inside the profile.
constexpr char kModuleConfigFolder[] = "plugins/config";

std::string ModuleConfigPath() {
  const std::string path = GetProfileDirectory() + "/" + kModuleConfigFolder;
  // A failure to create the folder is not reported, and the path is returned either way. For a
  // profile in /p it is /p/plugins/config.
  std::error_code ignored;
  std::filesystem::create_directories(path, ignored);
  return path;
}

// The camera stand-in of our module exports the hook; dlopen with
// RTLD_NOLOAD finds the module only once libobs has loaded it.
CameraFrameHideFunction FindCameraFrameHide() {
  const std::string path = OwnModuleDirectory() + "/" + kOwnModuleName + ".so";
  void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!module)
    return nullptr;
  auto *function = reinterpret_cast<CameraFrameHideFunction>(dlsym(module, "SetObsCameraFrameHideStatus"));
  // Gives back the reference that dlopen took. The function pointer remains usable for as long as
  // libobs keeps the module loaded.
  dlclose(module);
  return function;
}

}  // namespace

CoreProxyImpl::CoreProxyImpl() {
  DCHECK(g_core_proxy_instance == nullptr);
  g_core_proxy_instance = this;
}

// The global pointer is cleared first, so BindScenesToUIProxy does nothing while the members go.
// The services are dropped before the scene collection, and the media sources held for a reconnect
// are released last.
CoreProxyImpl::~CoreProxyImpl() {
  DCHECK(g_core_proxy_instance == this);
  g_core_proxy_instance = nullptr;
  colive_output_service_.reset();
  obs_output_service_.reset();
  scene_collection_.reset();
  ReleaseMediaSourcesHeldForReconnect();
}

void CoreProxyImpl::StartOBS() {
  // The log hooks come first so that messages from the engine's own start-up are caught as well.
  InstallOBSLogHook();
  InstallFFmpegLogHook();
  if (!ConnectEnginePlatform())
    LOG(ERROR) << "Cannot open the X display; the engine will not start";
  const bool rv = obs_startup("en-US", ModuleConfigPath().c_str(), nullptr);
  if (!rv) {
    EnsureFailure failure("rv", __FILE__, __LINE__);
    ThrowStartOBSError(failure);
  }
  DoResetAudio();
  DoResetVideo();
  // A module that fails to load costs a warning and the start goes on, unlike a failed audio or
  // video reset, which ends it.
  for (const std::string &module : LoadEngineModules())
    LOG(WARNING) << "Engine module " << module << " did not load";
  // The ffmpeg plug-in runs its muxer helper from this fixed path.
  const std::string mux_helper = SystemModuleDirectory() + "/obs-ffmpeg/obs-ffmpeg-mux";
  // Checked at start so that the cause is in the log before anyone records. It does not stop the
  // start, since other work does not need the helper.
  if (access(mux_helper.c_str(), X_OK) != 0)
    LOG(ERROR) << "Recording helper " << mux_helper << " is missing: recordings will fail";
  // The factories run after the modules are loaded, so they can use the types that those modules
  // registered.
  ResetOutputs();
  // Set at the very end: an exception from an earlier step leaves it false.
  g_obs_core_started = true;
}

void CoreProxyImpl::DoResetAudio() {
  obs_audio_info info = BuildAudioInfo(*GetEnginePreferences());
  const bool rv = obs_reset_audio(&info);
  if (!rv) {
    EnsureFailure failure("rv", __FILE__, __LINE__);
    ThrowResetAudioError(failure);
  }
}

void CoreProxyImpl::DoResetVideo() {
  obs_video_info info = BuildVideoInfo(*GetEnginePreferences());
  // Read before the reset, because afterwards the engine reports the new settings. On the first
  // start there is no video yet and the struct stays zeroed.
  obs_video_info previous{};
  obs_get_video_info(&previous);
  const int rv = obs_reset_video(&info);
  if (rv == OBS_VIDEO_NOT_SUPPORTED)
    throw VideoHardwareNotSupported("Video hardware doesn't meet DirectX requirements!");
  if (rv != OBS_VIDEO_SUCCESS) {
    EnsureFailure failure("rv == OBS_VIDEO_SUCCESS", __FILE__, __LINE__);
    failure.Variable("rv", rv);
    ThrowResetVideoError(failure);
  }
  // The UI proxy hears of the new size after the reset succeeded; a failed one has thrown by now.
  // The scene items are adapted with the old settings as their reference.
  if (obs_proxy_ui::UIProxy *ui_proxy = obs_proxy_ui::UIProxy::GetInstance()) {
    ui_proxy->OnVideoSizeChanged(info.base_width, info.base_height);
    ui_proxy->AdaptSceneItemsToVideo(previous);
  }
}

void CoreProxyImpl::ResetOutputs() {
  try {
    // The old service is released before the factory runs, so this object does not hold two of
    // them at once.
    obs_output_service_.reset();
    if (g_output_service_factory)
      obs_output_service_ = g_output_service_factory();
    colive_output_service_.reset();
    if (g_colive_output_service_factory)
      colive_output_service_ = g_colive_output_service_factory();
  } catch (const std::runtime_error &error) {
    // Factories may throw any std::runtime_error; callers of StartOBS see one type with the same
    // text.
    throw ResetOutputsError(error.what());
  }
}

// Tears down the contents but keeps the collection object, which goes with the next load or with
// this instance.
void CoreProxyImpl::PreShutdown() {
  if (scene_collection_)
    scene_collection_->Teardown();
}

// Runs the same step as StartOBS, but a failure here is an ordinary result for the caller.
bool CoreProxyImpl::ResetAudio() {
  try {
    DoResetAudio();
  } catch (const ResetAudioError &error) {
    LOG(ERROR) << error.what();
    return false;
  }
  return true;
}

bool CoreProxyImpl::ResetVideo() {
  try {
    DoResetVideo();
  } catch (const ResetVideoError &error) {
    LOG(ERROR) << error.what();
    return false;
  }
  return true;
}

bool CoreProxyImpl::LoadSceneCollection(const std::string &path) {
  // The old collection goes first: its sources must leave the engine before
  // a file that may hold the same names is read.
  scene_collection_.reset();
  scene_collection_ = SceneCollectionImpl::LoadFromFile(path);
  // After a failed load there is no collection at all, since the old one is already gone.
  return scene_collection_ != nullptr;
}

void CoreProxyImpl::CreateDefaultSceneCollection() {
  scene_collection_.reset();
  scene_collection_ = SceneCollectionImpl::CreateNew(GetProfileDirectory() + "/" + kDefaultCollectionFile);
}

void CoreProxyImpl::SetCameraFrameHidden(int32_t hidden) {
  // A failed lookup is not remembered: the pointer stays null and the next call tries again, so
  // calling before the module is loaded merely has no effect. Once found, the pointer is kept.
  if (!g_camera_frame_hide)
    g_camera_frame_hide = FindCameraFrameHide();
  if (g_camera_frame_hide)
    g_camera_frame_hide(hidden);
}

OutputService *CoreProxyImpl::GetOBSOutputService() {
  // Requires that a streaming factory was set and that ResetOutputs has run.
  DCHECK(obs_output_service_);
  return obs_output_service_.get();
}

ColiveOutputService *CoreProxyImpl::GetColiveOutputService() {
  DCHECK(colive_output_service_);
  return colive_output_service_.get();
}

SceneCollection *CoreProxyImpl::GetSceneCollection() {
  DCHECK(scene_collection_);
  return scene_collection_.get();
}

bool CoreProxyImpl::IsEncoderAvailable(const char *encoder_id) {
  // libobs knows a codec for registered encoders alone, so null means that no loaded module offers
  // this id.
  return obs_get_encoder_codec(encoder_id) != nullptr;
}

void InitializeProxy(ProxyDelegate *delegate) {
  // The delegate goes in before the proxies are built, so their code can already reach it. A UI
  // proxy is optional.
  SetProxyDelegate(delegate);
  delegate->SetCoreProxy(std::make_unique<CoreProxyImpl>());
  if (auto ui_proxy = obs_proxy_ui::CreateUIProxy())
    delegate->SetUIProxy(std::move(ui_proxy));
}

CoreProxy *GetCoreProxy() {
  DCHECK(g_core_proxy_instance != nullptr);
  return g_core_proxy_instance;
}

void SetOutputServiceFactories(OutputServiceFactory streaming, ColiveOutputServiceFactory colive) {
  g_output_service_factory = std::move(streaming);
  g_colive_output_service_factory = std::move(colive);
}

bool IsOBSCoreStarted() {
  return g_obs_core_started;
}

void BindScenesToUIProxy() {
  obs_proxy_ui::UIProxy *ui_proxy = obs_proxy_ui::UIProxy::GetInstance();
  // Without a UI proxy, a core proxy or a loaded collection there is nothing to bind, so the call
  // may come at any stage.
  if (!ui_proxy || !g_core_proxy_instance || !g_core_proxy_instance->scene_collection_impl())
    return;
  ui_proxy->BindScenes(g_core_proxy_instance->scene_collection_impl()->GetScenes());
}

}  // namespace obs_proxy

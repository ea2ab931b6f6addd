#include "orvelle/orvelle/orvelle_main_extra_parts_ugc.h"

#include "crash_handler/crash_handler_client.h"
#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/orvelle_process_impl.h"
#include "orvelle/orvelle/ugc/sleep_inhibitor.h"
#include "orvelle/orvelle/ugc/video_compression_service.h"
#include "orvelle/orvelle/ugc/video_upload_manager.h"
#include "orvelle/orvelle/upload_mode_end.h"
#include "secret/public/event_tracking_service.h"
#include "secret/public/start_secret_request.h"

void OrvelleMainExtraPartsUGC::PreApplicationStart() {
  GetOrvelleProcessImpl()->InitUGCServices();
  // A crash ends the encoders this process started, never anyone else's.
  crash_handler::SetCrashCallback(&VideoCompressionService::KillEncodersForCrash);
}

void OrvelleMainExtraPartsUGC::PostApplicationStart() {
  OrvelleProcessImpl* process = GetOrvelleProcessImpl();
  secret::RequestHandle request;
  process->secret_core()->event_tracking_service()->ReportStartup(&request, 0, "0",
                                                                  secret::EventTrackingService::ReportCallback());
  orvelle::StartSecretRequest(&request);
  SleepInhibitor::GetInstance()->Inhibit();
  // Uploads a previous run left unfinished go on where they stopped.
  process->video_upload_manager()->StartPendingTasks();
  // Once they all ended the program does too, as a quit does.
  end_ = std::make_unique<UploadModeEnd>(process->video_upload_manager(),
                                         base::Bind([] { base::MessageLoop::current()->QuitNow(); }));
  end_->Start();
}

void OrvelleMainExtraPartsUGC::PostMainMessageLoopRun() {
  end_.reset();
  GetOrvelleProcessImpl()->ShutdownUGCServices();
  crash_handler::SetCrashCallback(nullptr);
  if (SleepInhibitor::GetInstance()->inhibited())
    SleepInhibitor::GetInstance()->Release();
}

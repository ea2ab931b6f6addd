// The upload mode's end: once every upload it started has succeeded or
// failed, the program ends by itself. Uploads that did not finish are named
// first in a box on the screen, a file that is gone or was changed among
// them, and the program ends once the streamer closed that box.
//
// UI thread only.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "base/callback.h"
#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/ugc/video_upload_manager.h"

class UploadModeEnd : public orvelle::VideoUploadManager::Observer {
 public:
  // |end| ends the program; |manager| outlives this.
  UploadModeEnd(orvelle::VideoUploadManager* manager, base::Closure end);
  ~UploadModeEnd() override;
  UploadModeEnd(const UploadModeEnd&) = delete;
  UploadModeEnd& operator=(const UploadModeEnd&) = delete;

  // Called once the pending uploads were started: with none out, the
  // program ends as soon as its loop runs.
  void Start();

  // orvelle::VideoUploadManager::Observer:
  void OnUploadFailed(int task_id, bool fatal) override;
  void OnAllTasksEnded() override;

 private:
  void Finish();
  static void OnBoxAnswered(GtkDialog* dialog, int response, gpointer self);

  orvelle::VideoUploadManager* manager_;
  base::Closure end_;
  // One line for each upload that did not finish.
  std::vector<std::u16string> failures_;
  GtkWidget* box_ = nullptr;
  base::WeakPtrFactory<UploadModeEnd> weak_factory_{this};
};

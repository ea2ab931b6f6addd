/*
 * Waits for the upload manager's tasks to end, then runs the |end| callback, first showing a box
 * that lists the failed uploads if there are any. Failures are gathered as lines of text while the
 * manager reports them; the end of all tasks posts Finish, which either runs the callback or
 * leaves that to the box's answer.
 */
#include "orvelle/orvelle/upload_mode_end.h"

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/resource/resource_bundle.h"

namespace {

std::u16string Text(int id) {
  return ui::ResourceBundle::HasSharedInstance() ? ui::ResourceBundle::GetSharedInstance().GetLocalizedString(id)
                                                 : std::u16string();
}

}  // namespace

UploadModeEnd::UploadModeEnd(orvelle::VideoUploadManager* manager, base::Closure end)
    : manager_(manager), end_(std::move(end)) {
  manager_->AddObserver(this);
}

UploadModeEnd::~UploadModeEnd() {
  // The manager is used here, so it must outlive this object. The box's handler holds a plain
  // pointer to this object and is disconnected before the box goes.
  manager_->RemoveObserver(this);
  if (box_) {
    g_signal_handlers_disconnect_by_data(box_, this);
    gtk_widget_destroy(box_);
  }
}

void UploadModeEnd::Start() {
  if (!manager_->HasTasksOut())
    OnAllTasksEnded();
}

void UploadModeEnd::OnUploadFailed(int task_id, bool fatal) {
  const VideoUploadTaskInfo* info = manager_->FindTaskInfo(task_id);
  const orvelle::VideoUploadTask* task = manager_->FindTask(task_id);
  std::u16string line = Text(task && task->file_unusable() ? IDS_UPLOAD_FILE_UNUSABLE : IDS_UPLOAD_FAILED);
  const std::u16string file = base::UTF8ToUTF16(info ? info->VideoPath.value() : std::to_string(task_id));
  // In "Failed: %s" the mark is at 8 and its two characters give way to the file. A text without
  // the mark, such as the empty one when no resources are loaded, is replaced by the file alone.
  const size_t at = line.find(u"%s");
  if (at == std::u16string::npos)
    line = file;
  else
    line.replace(at, 2, file);
  failures_.push_back(std::move(line));
}

// The weak pointer drops the posted call if this object is deleted first.
void UploadModeEnd::OnAllTasksEnded() {
  // Out of the manager's report: the box and the end come from the loop.
  base::MessageLoop::current()->PostTask(FROM_HERE, base::Bind(&UploadModeEnd::Finish, weak_factory_.GetWeakPtr()));
}

void UploadModeEnd::Finish() {
  if (box_)
    return;
  LOG(INFO) << "Every upload ended, " << failures_.size() << " of them unfinished";
  // Without a display no box can be shown, so the callback runs at once.
  if (failures_.empty() || !gdk_display_get_default()) {
    end_.Run();
    return;
  }
  std::u16string text;
  for (const std::u16string& line : failures_) {
    LOG(WARNING) << "Unfinished upload: " << base::UTF16ToUTF8(line);
    text += (text.empty() ? u"" : u"\n") + line;
  }
  // The text goes in as an argument, so a percent sign in a file name is not read as a format.
  box_ = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s",
                                base::UTF16ToUTF8(text).c_str());
  gtk_window_set_title(GTK_WINDOW(box_), base::UTF16ToUTF8(Text(IDS_UPLOAD_UNFINISHED_TITLE)).c_str());
  gtk_window_set_position(GTK_WINDOW(box_), GTK_WIN_POS_CENTER);
  g_signal_connect(box_, "response", G_CALLBACK(&UploadModeEnd::OnBoxAnswered), this);
  gtk_widget_show(box_);
  gtk_window_present(GTK_WINDOW(box_));
}

// static
void UploadModeEnd::OnBoxAnswered(GtkDialog* dialog, int, gpointer self) {
  auto* end = static_cast<UploadModeEnd*>(self);
  // Cleared before the callback, so that the destructor does not destroy the box a second time.
  end->box_ = nullptr;
  gtk_widget_destroy(GTK_WIDGET(dialog));
  end->end_.Run();
}

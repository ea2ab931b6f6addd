#ifndef ORVELLE_ORVELLE_CRASH_REPORT_CRASH_REPORTER_H_
#define ORVELLE_ORVELLE_CRASH_REPORT_CRASH_REPORTER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/files/file_path.h"
#include "base/memory/ref_counted.h"
#include "base/single_thread_task_runner.h"
#include "base/time/time.h"
#include "orvelle/orvelle/crash_report/crash_report_records.h"
#include "orvelle/orvelle/crash_report/crash_report_service.h"

namespace orvelle {

// Uploads the dumps that crashes left today in the dump folder, at most
// five a day, one every few seconds, reports each as usage event 12 and
// moves it with its crash-info file to "Reported". Created on the UI thread
// after login; all its work runs on the FILE thread, and every posted task
// holds a reference. Dumps holding the whole memory of the process are
// never uploaded.
class CrashReporter : public base::RefCountedThreadSafe<CrashReporter> {
 public:
  static constexpr int kDailyLimit = 5;
  static constexpr int64_t kMaxDumpSize = 5242880;
  static constexpr base::TimeDelta kUploadPause = base::TimeDelta::FromSeconds(5);

  // Loads (or starts) the checkpoint. |now| gives today's local date.
  CrashReporter(const base::FilePath& dump_dir, const std::string& current_version,
                std::unique_ptr<CrashReportService> service,
                scoped_refptr<base::SingleThreadTaskRunner> file_task_runner, base::Time now = base::Time::Now(),
                base::TimeDelta upload_pause = kUploadPause);
  CrashReporter(const CrashReporter&) = delete;
  CrashReporter& operator=(const CrashReporter&) = delete;

  // UI thread: starts the day's reports unless the limit is reached.
  void ReportCrash();

  int32_t today() const { return today_; }
  const ReportCheckpoint& checkpoint() const { return checkpoint_; }

 private:
  friend class base::RefCountedThreadSafe<CrashReporter>;
  ~CrashReporter();

  void LoadCheckpoint();
  void SaveCheckpoint();
  void ScanDumps();
  void UploadNextDump();
  void OnUploaded(bool success, int code, const std::string& url);
  void MoveToReported(const base::FilePath& path);

  const int32_t today_;
  const base::FilePath dump_dir_;
  const base::FilePath checkpoint_path_;
  const base::FilePath reported_dir_;
  const std::string current_version_;
  const base::TimeDelta upload_pause_;
  std::unique_ptr<CrashReportService> service_;
  scoped_refptr<base::SingleThreadTaskRunner> file_task_runner_;
  ReportCheckpoint checkpoint_;
  std::vector<base::FilePath> upload_queue_;
};

// The local date of |time| as yyyymmdd.
int32_t LocalDateOf(base::Time time);

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_CRASH_REPORT_CRASH_REPORTER_H_

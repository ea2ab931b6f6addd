/*
 * Works through the day's crash dumps one at a time. ReportCrash posts ScanDumps, which queues
 * what the day's allowance leaves; UploadNextDump sends the entry at the back, and OnUploaded
 * reports it, files it away, pops it and posts the next round. The entry stays queued during its
 * upload, because OnUploaded learns from the back of the queue which dump was answered. The
 * checkpoint file carries date and count across restarts, so a new start on the same day gives no
 * new allowance.
 */
#include "orvelle/orvelle/crash_report/crash_reporter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "base/bind.h"
#include "base/file_util.h"
#include "base/location.h"
#include "base/logging.h"
#include "crash_handler/dump_format.h"

namespace orvelle {

namespace {

constexpr char kCheckpointFileName[] = "report_checkpoint";
constexpr char kReportedFolderName[] = "Reported";
constexpr char kDumpExtension[] = ".dmp";
constexpr char kNoDumpUrl[] = "n/a";
constexpr char kUnknownCrashId[] = "unknown";

// Whether the dump holds the whole memory of the process, which may carry
// anything the program had in memory, so it never leaves the machine.
bool IsFullMemoryDump(const base::FilePath& path) {
  crash_handler::DumpFileHeader header;
  if (base::ReadFile(path, reinterpret_cast<char*>(&header), sizeof(header)) != sizeof(header))
    return false;
  return memcmp(header.magic, crash_handler::kDumpMagic, sizeof(header.magic)) == 0 &&
         (header.flags & crash_handler::kDumpFlagFullMemory);
}

std::vector<base::FilePath> ListDumps(const base::FilePath& dir) {
  std::vector<base::FilePath> dumps;
  std::error_code error;
  // The iterator doesn't descend into subfolders, so dumps already moved to Reported aren't found
  // again. If the folder can't be opened, the loop runs zero times and the list stays empty.
  for (const auto& entry : std::filesystem::directory_iterator(dir.value(), error)) {
    std::error_code type_error;
    if (entry.is_regular_file(type_error) && entry.path().extension() == kDumpExtension)
      dumps.emplace_back(entry.path().string());
  }
  std::sort(dumps.begin(), dumps.end());
  return dumps;
}

}  // namespace

int32_t LocalDateOf(base::Time time) {
  base::Time::Exploded exploded;
  time.LocalExplode(&exploded);
  return DateToInt(exploded.year, exploded.month, exploded.day_of_month);
}

CrashReporter::CrashReporter(const base::FilePath& dump_dir, const std::string& current_version,
                             std::unique_ptr<CrashReportService> service,
                             scoped_refptr<base::SingleThreadTaskRunner> file_task_runner, base::Time now,
                             base::TimeDelta upload_pause)
    : today_(LocalDateOf(now)),
      dump_dir_(dump_dir),
      checkpoint_path_(dump_dir.Append(kCheckpointFileName)),
      reported_dir_(dump_dir.Append(kReportedFolderName)),
      current_version_(current_version),
      upload_pause_(upload_pause),
      service_(std::move(service)),
      file_task_runner_(std::move(file_task_runner)) {
  // Creating this folder also creates the dump folder above it, where LoadCheckpoint may have to
  // write the checkpoint.
  base::CreateDirectory(reported_dir_);
  LoadCheckpoint();
}

CrashReporter::~CrashReporter() = default;

void CrashReporter::LoadCheckpoint() {
  std::string bytes;
  ReportCheckpoint stored;
  bool valid = base::ReadFileToString(checkpoint_path_, &bytes, 64) && ParseReportCheckpoint(bytes, &stored) &&
               stored.last_uploaded_date > 0 && stored.uploaded_count > 0;
  if (!valid) {
    checkpoint_ = {today_, 0};
    SaveCheckpoint();
    return;
  }
  checkpoint_ = stored;
  // Another day's checkpoint is reset in memory only; the file keeps the old date until OnUploaded
  // saves. {20261214, 5} read on 20261215 becomes {20261215, 0}.
  if (checkpoint_.last_uploaded_date != today_)
    checkpoint_ = {today_, 0};
  DCHECK(checkpoint_.last_uploaded_date == today_);
}

void CrashReporter::SaveCheckpoint() {
  if (!base::WriteFileAtomically(checkpoint_path_, SerializeReportCheckpoint(checkpoint_)))
    LOG(WARNING) << "Failed to save " << checkpoint_path_.value();
}

void CrashReporter::ReportCrash() {
  if (checkpoint_.uploaded_count >= kDailyLimit)
    return;
  file_task_runner_->PostTask(FROM_HERE, base::Bind(&CrashReporter::ScanDumps, this));
}

void CrashReporter::ScanDumps() {
  // With 2 already counted, 5 - 2 = 3 dumps may go. A stored count of 7 would give -2, which max()
  // turns into 0 before the cast to an unsigned type could make it huge.
  size_t allowed = static_cast<size_t>(std::max(0, kDailyLimit - checkpoint_.uploaded_count));
  std::vector<base::FilePath> taken;
  for (const base::FilePath& dump : ListDumps(dump_dir_)) {
    if (taken.size() >= allowed)
      break;
    base::FileInfo info;
    if (!base::GetFileInfo(dump, &info) || LocalDateOf(info.last_modified) != today_)
      continue;
    // A skipped dump uses up no allowance, as only |taken| is measured against it.
    if (IsFullMemoryDump(dump)) {
      LOG(INFO) << "Dump file " << dump.value() << " holds the full memory of the process; it is kept here and never uploaded";
      continue;
    }
    taken.push_back(dump);
  }
  if (taken.empty())
    return;
  upload_queue_ = std::move(taken);
  UploadNextDump();
}

void CrashReporter::UploadNextDump() {
  DCHECK(!upload_queue_.empty()) << "No dump files in the upload queue!";
  if (upload_queue_.empty())
    return;
  const base::FilePath& dump = upload_queue_.back();
  int64_t size = 0;
  std::string bytes;
  // A dump of exactly kMaxDumpSize still goes; one byte more is refused before its content is
  // read.
  if (base::GetFileSize(dump, &size) && size > kMaxDumpSize) {
    LOG(WARNING) << "Dump file " << dump.value() << " is oversized!";
  } else if (!base::ReadFileToString(dump, &bytes, kMaxDumpSize) || bytes.empty()) {
    LOG(WARNING) << "Dump file " << dump.value() << " cannot be read!";
  } else {
    service_->UploadDump(dump.BaseName().value(), bytes, base::Bind(&CrashReporter::OnUploaded, this));
    return;
  }
  // A dump that can't be sent takes the path of a failed upload, so it is still reported, moved
  // and counted and doesn't block the queue. |dump| refers into the queue and is gone once this
  // call pops the entry.
  OnUploaded(false, -1, std::string());
}

void CrashReporter::OnUploaded(bool success, int code, const std::string& url) {
  if (upload_queue_.empty())
    return;
  base::FilePath dump = upload_queue_.back();
  std::string dump_url = success && code == 0 ? url : kNoDumpUrl;

  // The crash info of d0.dmp is in d0, without an extension.
  base::FilePath info_path = dump.RemoveExtension();
  std::string version = current_version_;
  std::string crash_id = kUnknownCrashId;
  std::string content;
  if (!base::ReadFileToString(info_path, &content, 4096) || content.empty()) {
    LOG(WARNING) << "Crash info file " << info_path.value() << " doesn't exist nor contain any data";
  } else if (!ParseCrashInfo(content, &version, &crash_id)) {
    LOG(WARNING) << "Crash info file " << info_path.value() << " corrupted!";
  }
  service_->ReportCrashEvent(BuildCrashReportEventText(version, crash_id, dump_url));

  MoveToReported(dump);
  if (base::PathExists(info_path))
    MoveToReported(info_path);

  upload_queue_.pop_back();
  ++checkpoint_.uploaded_count;
  // Saved before the next round is posted, so a restart during the pause finds this dump counted.
  SaveCheckpoint();
  if (!upload_queue_.empty())
    file_task_runner_->PostDelayedTask(FROM_HERE, base::Bind(&CrashReporter::UploadNextDump, this), upload_pause_);
}

void CrashReporter::MoveToReported(const base::FilePath& path) {
  if (base::Move(path, reported_dir_.Append(path.BaseName())))
    return;
  LOG(WARNING) << "Failed to move file " << path.value();
  // A dump left in place would still carry its date and could be taken by another scan the same
  // day.
  base::DeleteFile(path, false);
}

}  // namespace orvelle

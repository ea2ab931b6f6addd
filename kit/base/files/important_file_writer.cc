/*
 * Collects write requests behind a one-shot timer: when it fires, DoScheduledWrite() asks the
 * serializer for the data and WriteNow() posts it to the task runner. The running timer is what
 * marks a write as pending.
 */
#include "base/files/important_file_writer.h"

#include "base/bind.h"
#include "base/file_util.h"
#include "base/logging.h"

namespace base {

namespace {

void WriteOrLog(const FilePath& path, const std::string& data) {
  if (!ImportantFileWriter::WriteFileAtomically(path, data)) LOG(ERROR) << "Failed to write " << path.value();
}

}  // namespace

ImportantFileWriter::ImportantFileWriter(const FilePath& path, scoped_refptr<SequencedTaskRunner> task_runner)
    : path_(path), task_runner_(std::move(task_runner)) {}

ImportantFileWriter::~ImportantFileWriter() {
  // This calls the serializer, which must therefore still be alive if a write is pending.
  if (HasPendingWrite()) DoScheduledWrite();
}

bool ImportantFileWriter::WriteFileAtomically(const FilePath& path, const std::string& data) {
  return base::WriteFileAtomically(path, data, 0600);
}

void ImportantFileWriter::WriteNow(const std::string& data) {
  // The data given here supersedes the scheduled write.
  if (HasPendingWrite()) timer_.Stop();
  if (task_runner_->PostTask(FROM_HERE, Bind(&WriteOrLog, path_, data))) return;
  // Losing the data would be worse than blocking here once.
  LOG(WARNING) << "Writing " << path_.value() << " on the calling thread: its task runner is gone";
  WriteOrLog(path_, data);
}

void ImportantFileWriter::ScheduleWrite(DataSerializer* serializer) {
  serializer_ = serializer;
  // A running timer is not restarted, so steady requests cannot put the write off forever.
  if (!timer_.IsRunning()) timer_.Start(FROM_HERE, commit_interval_, this, &ImportantFileWriter::DoScheduledWrite);
}

void ImportantFileWriter::DoScheduledWrite() {
  DCHECK(serializer_);
  std::string data;
  if (serializer_->SerializeData(&data))
    WriteNow(data);
  else
    LOG(WARNING) << "Failed to serialize data to be saved in " << path_.value();
  // WriteNow() has not stopped the timer if serializing failed.
  timer_.Stop();
  serializer_ = nullptr;
}

}  // namespace base

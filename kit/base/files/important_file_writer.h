// base::ImportantFileWriter: writes a file that must never be left half
// written (preferences), atomically and off the calling thread, batching
// changes that come in quick succession.
//
// ScheduleWrite() asks for a write within commit_interval (10 s by
// default); more requests meanwhile join the same write. The data is taken
// from the serializer when the write happens, on the calling thread, and
// written on `task_runner` by WriteFileAtomically. Destroying the writer
// writes what is still pending. Use it on one thread with a MessageLoop.
#pragma once

#include <string>

#include "base/files/file_path.h"
#include "base/memory/ref_counted.h"
#include "base/task_runner.h"
#include "base/time/time.h"
#include "base/timer/timer.h"

namespace base {

class ImportantFileWriter {
 public:
  class DataSerializer {
   public:
    // False to skip this write.
    virtual bool SerializeData(std::string* data) = 0;

   protected:
    virtual ~DataSerializer() = default;
  };

  ImportantFileWriter(const FilePath& path, scoped_refptr<SequencedTaskRunner> task_runner);
  ImportantFileWriter(const ImportantFileWriter&) = delete;
  ImportantFileWriter& operator=(const ImportantFileWriter&) = delete;
  ~ImportantFileWriter();

  // Temp file, fsync, rename, fsync of the folder; mode 0600.
  static bool WriteFileAtomically(const FilePath& path, const std::string& data);

  const FilePath& path() const { return path_; }
  bool HasPendingWrite() const { return timer_.IsRunning(); }
  // Writes `data` on the task runner now (or here, should posting fail).
  void WriteNow(const std::string& data);
  void ScheduleWrite(DataSerializer* serializer);
  // Writes the scheduled data now.
  void DoScheduledWrite();

  TimeDelta commit_interval() const { return commit_interval_; }
  void set_commit_interval(TimeDelta interval) { commit_interval_ = interval; }

 private:
  const FilePath path_;
  scoped_refptr<SequencedTaskRunner> task_runner_;
  OneShotTimer timer_;
  DataSerializer* serializer_ = nullptr;
  TimeDelta commit_interval_ = TimeDelta::FromSeconds(10);
};

}  // namespace base

// JsonPrefStore: preferences in one JSON file ("Preferences").
//
// ReadPrefs() reads the file synchronously. A missing file gives an empty
// store and PREF_READ_ERROR_NO_FILE (a new profile). A file that cannot be
// read, is not JSON or is not a JSON object is moved aside to
// "<name>.bad" (or "<name>.bad.<n>" when that exists), logged, and the
// store starts empty; if it cannot be moved aside the store stays
// read-only, so the file is never overwritten unseen.
//
// Dotted keys nest: "application.last_login_date" is the member
// "last_login_date" of the object "application". Changes are written in
// batches by an ImportantFileWriter on `task_runner` (atomically, mode
// 0600); CommitPendingWrite() and the destructor write what is pending.
// Use the store on one thread with a MessageLoop.
#pragma once

#include <memory>
#include <string>

#include "base/files/file_path.h"
#include "base/files/important_file_writer.h"
#include "base/prefs/pref_store.h"
#include "base/task_runner.h"

class JsonPrefStore : public PersistentPrefStore, public base::ImportantFileWriter::DataSerializer {
 public:
  JsonPrefStore(const base::FilePath& pref_filename, scoped_refptr<base::SequencedTaskRunner> task_runner);

  // PrefStore:
  bool GetValue(const std::string& key, const base::Value** result) const override;

  // PersistentPrefStore:
  bool GetMutableValue(const std::string& key, base::Value** result) override;
  void SetValue(const std::string& key, std::unique_ptr<base::Value> value) override;
  void SetValueSilently(const std::string& key, std::unique_ptr<base::Value> value) override;
  void RemoveValue(const std::string& key) override;
  void ReportValueChanged(const std::string& key) override;
  bool ReadOnly() const override { return read_only_; }
  PrefReadError GetReadError() const override { return read_error_; }
  PrefReadError ReadPrefs() override;
  void CommitPendingWrite() override;

  // ImportantFileWriter::DataSerializer:
  bool SerializeData(std::string* output) override;

  base::ImportantFileWriter* writer_for_testing() { return &writer_; }

 private:
  ~JsonPrefStore() override;

  void ScheduleWrite();
  // Moves an unusable file aside; false when it could not.
  bool MoveAside();

  const base::FilePath path_;
  std::unique_ptr<base::DictionaryValue> prefs_;
  bool read_only_ = false;
  PrefReadError read_error_ = PREF_READ_ERROR_NONE;
  base::ImportantFileWriter writer_;
};

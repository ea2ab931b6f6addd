/*
 * Keeps preferences as a tree of values in memory and mirrors it to a JSON file. A change goes
 * into the tree, then to the observers, then to the writer, which asks SerializeData for the text
 * when it writes. ReadPrefs replaces the tree and may set read_only_, which stops scheduling and
 * committing while changes in memory still work.
 */
#include "base/prefs/json_pref_store.h"

#include <cerrno>

#include "base/file_util.h"
#include "base/json/json_reader.h"
#include "base/json/json_writer.h"
#include "base/logging.h"

JsonPrefStore::JsonPrefStore(const base::FilePath& pref_filename,
                             scoped_refptr<base::SequencedTaskRunner> task_runner)
    : path_(pref_filename), prefs_(new base::DictionaryValue), writer_(pref_filename, std::move(task_runner)) {}

// Runs before the members are destroyed, so prefs_ and writer_ are still whole when the last write
// serializes the tree.
JsonPrefStore::~JsonPrefStore() { CommitPendingWrite(); }

bool JsonPrefStore::GetValue(const std::string& key, const base::Value** result) const {
  return prefs_->Get(key, result);
}

bool JsonPrefStore::GetMutableValue(const std::string& key, base::Value** result) { return prefs_->Get(key, result); }

void JsonPrefStore::SetValue(const std::string& key, std::unique_ptr<base::Value> value) {
  const base::Value* old_value = nullptr;
  if (prefs_->Get(key, &old_value) && value->Equals(old_value)) return;
  prefs_->Set(key, std::move(value));
  ReportValueChanged(key);
}

// Schedules the write but tells no observer; PrefService uses it to plant a default that is about
// to be edited in place, and reports the change afterwards.
void JsonPrefStore::SetValueSilently(const std::string& key, std::unique_ptr<base::Value> value) {
  const base::Value* old_value = nullptr;
  if (prefs_->Get(key, &old_value) && value->Equals(old_value)) return;
  prefs_->Set(key, std::move(value));
  ScheduleWrite();
}

void JsonPrefStore::RemoveValue(const std::string& key) {
  // Objects left empty by the removal go too, so a default leaves no trace.
  if (prefs_->RemovePath(key, nullptr)) ReportValueChanged(key);
}

void JsonPrefStore::ReportValueChanged(const std::string& key) {
  FOR_EACH_OBSERVER(PrefStore::Observer, observers_, OnPrefValueChanged(key));
  ScheduleWrite();
}

PersistentPrefStore::PrefReadError JsonPrefStore::ReadPrefs() {
  // Starting from a fresh tree means each failure below leaves an empty store, not the old values.
  prefs_ = std::make_unique<base::DictionaryValue>();
  std::string contents;
  if (!base::PathExists(path_)) {
    read_error_ = PREF_READ_ERROR_NO_FILE;
  } else if (!base::ReadFileToString(path_, &contents)) {
    read_error_ = errno == EACCES ? PREF_READ_ERROR_ACCESS_DENIED : PREF_READ_ERROR_FILE_OTHER;
    PLOG(ERROR) << "Cannot read the preferences file " << path_.value();
  } else {
    std::string error;
    std::unique_ptr<base::Value> value =
        base::JSONReader::ReadAndReturnError(contents, base::JSON_PARSE_RFC, nullptr, &error);
    base::DictionaryValue* dict = nullptr;
    if (!value) {
      read_error_ = PREF_READ_ERROR_JSON_PARSE;
      LOG(ERROR) << "The preferences file " << path_.value() << " is not JSON: " << error;
    } else if (!value->GetAsDictionary(&dict)) {
      read_error_ = PREF_READ_ERROR_JSON_TYPE;
      LOG(ERROR) << "The preferences file " << path_.value() << " holds no JSON object";
    } else {
      read_error_ = PREF_READ_ERROR_NONE;
      // The cast holds because GetAsDictionary has just succeeded; release() hands the parsed tree
      // over to prefs_.
      prefs_.reset(static_cast<base::DictionaryValue*>(value.release()));
    }
  }
  if (read_error_ != PREF_READ_ERROR_NONE && read_error_ != PREF_READ_ERROR_NO_FILE && !MoveAside()) {
    read_only_ = true;
    LOG(ERROR) << "Preferences stay unsaved: " << path_.value() << " could not be moved aside";
  }
  // Sent once the error and read_only_ are settled. It passes true even after a failed read, so
  // the outcome has to be taken from GetReadError().
  FOR_EACH_OBSERVER(PrefStore::Observer, observers_, OnInitializationCompleted(true));
  return read_error_;
}

bool JsonPrefStore::MoveAside() {
  base::FilePath bad(path_.value() + ".bad");
  // With .bad and .bad.1 taken, the loop stops at .bad.2. It goes no further than .bad.99, so the
  // test below must check again that the last name is free.
  for (int n = 1; base::PathExists(bad) && n < 100; ++n) bad = base::FilePath(path_.value() + ".bad." + std::to_string(n));
  if (base::PathExists(bad) || !base::Move(path_, bad)) return false;
  LOG(WARNING) << "Kept the unusable preferences file as " << bad.value();
  return true;
}

void JsonPrefStore::CommitPendingWrite() {
  if (writer_.HasPendingWrite() && !read_only_) writer_.DoScheduledWrite();
}

bool JsonPrefStore::SerializeData(std::string* output) {
  return base::JSONWriter::WriteWithOptions(*prefs_, base::JSONWriter::OPTIONS_PRETTY_PRINT, output);
}

void JsonPrefStore::ScheduleWrite() {
  if (!read_only_) writer_.ScheduleWrite(this);
}

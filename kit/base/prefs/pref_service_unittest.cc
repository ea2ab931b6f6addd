/*
 * Runs PrefService against a JsonPrefStore whose file lies in a temporary directory and whose task
 * runner belongs to a real thread. Tests open a service through the fixture, change preferences,
 * call Flush, and then look at the parsed JSON or ask the service. Flush has to come before any
 * look at written content, because the write runs on the other thread. The fixture keeps its own
 * reference to the store, so a test can query the store's writer while the service is using it.
 */
#include "base/prefs/pref_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "base/file_util.h"
#include "base/files/scoped_temp_dir.h"
#include "base/json/json_reader.h"
#include "base/message_loop/message_loop.h"
#include "base/prefs/json_pref_store.h"
#include "base/prefs/pref_change_registrar.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/scoped_user_pref_update.h"
#include "base/bind.h"
#include "base/synchronization/waitable_event.h"
#include "base/threading/thread.h"

namespace {

// A profile's preferences on real files, written on a real thread.
class PrefServiceTest : public testing::Test {
 protected:
  // The thread has to be running before Open() hands its task runner to a store. No preferences
  // file is created here, so the first Open() of a test finds none unless the test writes one.
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    ASSERT_TRUE(file_thread_.Start());
    path_ = temp_.path().Append("Preferences");
  }

  std::unique_ptr<PrefService> Open() {
    // Registered anew on each call, so a reopened service has the same defaults as the first: 0,
    // true, an empty string and an empty list.
    scoped_refptr<PrefRegistrySimple> registry = new PrefRegistrySimple;
    registry->RegisterIntegerPref("application.program_exit_mode", 0);
    registry->RegisterBooleanPref("application.control.special_tag", true);
    registry->RegisterStringPref("application.last_login_date", "");
    registry->RegisterListPref("kessamo.roominfo.title_history");
    store_ = new JsonPrefStore(path_, file_thread_.task_runner());
    return std::make_unique<PrefService>(store_, registry);
  }

  // Writes what is pending and waits until the file thread wrote it.
  void Flush(PrefService* prefs) {
    prefs->CommitPendingWrite();
    base::WaitableEvent done(false, false);
    // The store was given this same runner, which takes tasks in order, so the signal comes after
    // the write posted by the commit above. Unretained is enough because Wait() keeps `done` alive
    // on this stack until the task has signalled it.
    file_thread_.task_runner()->PostTask(FROM_HERE, base::Bind(&base::WaitableEvent::Signal, base::Unretained(&done)));
    done.Wait();
  }

  std::unique_ptr<base::DictionaryValue> ReadFile() {
    std::string text;
    if (!base::ReadFileToString(path_, &text)) return nullptr;
    std::unique_ptr<base::Value> value = base::JSONReader::Read(text);
    base::DictionaryValue* dict = nullptr;
    if (!value || !value->GetAsDictionary(&dict)) return nullptr;
    // GetAsDictionary only lends a pointer to the object `value` owns. Ownership moves to the
    // returned pointer here, after the checks, so a failed check still frees the value and a good
    // one is not deleted twice.
    value.release();
    return std::unique_ptr<base::DictionaryValue>(dict);
  }

  base::MessageLoop loop_;
  base::ScopedTempDir temp_;
  // Members are destroyed in reverse order, so the thread is stopped before temp_ removes the
  // directory it writes to.
  base::Thread file_thread_{"FileThread"};
  base::FilePath path_;
  // The store of the latest Open(); this reference keeps it alive even after its service is gone.
  scoped_refptr<JsonPrefStore> store_;
};

TEST_F(PrefServiceTest, MissingFileMeansNewProfileWithDefaults) {
  std::unique_ptr<PrefService> prefs = Open();
  // A missing file has its own read error, yet initialization counts as a new profile and not as a
  // failure.
  EXPECT_EQ(PersistentPrefStore::PREF_READ_ERROR_NO_FILE, prefs->GetReadError());
  EXPECT_EQ(PrefService::INITIALIZATION_STATUS_CREATED_NEW_PREF_STORE, prefs->GetInitializationStatus());
  EXPECT_EQ(0, prefs->GetInteger("application.program_exit_mode"));
  EXPECT_TRUE(prefs->GetBoolean("application.control.special_tag"));
  EXPECT_TRUE(prefs->GetList("kessamo.roominfo.title_history")->empty());
}

TEST_F(PrefServiceTest, DottedKeysNestAndDefaultsLeaveTheFile) {
  std::unique_ptr<PrefService> prefs = Open();
  prefs->SetInteger("application.program_exit_mode", 2);
  prefs->SetString("application.last_login_date", "20261215");
  Flush(prefs.get());
  std::unique_ptr<base::DictionaryValue> file = ReadFile();
  ASSERT_TRUE(file);
  int mode = 0;
  // Looks up the literal key without splitting at dots, so it passes only if "application" is a
  // real nested object and not part of a flat dotted key.
  EXPECT_TRUE(file->GetDictionaryWithoutPathExpansion("application", static_cast<const base::DictionaryValue**>(nullptr)));
  EXPECT_TRUE(file->GetInteger("application.program_exit_mode", &mode));
  EXPECT_EQ(2, mode);
  struct stat st;
  ASSERT_EQ(0, stat(path_.value().c_str(), &st));
  // The mask drops the file type bits; what remains must be read and write for the owner and
  // nothing for others.
  EXPECT_EQ(0600u, st.st_mode & 0777);

  // Back at their defaults, both keys (and the emptied object) vanish.
  prefs->SetInteger("application.program_exit_mode", 0);
  // The second route to a default: the call above passes a value equal to the default, this one
  // drops the user's value.
  prefs->ClearPref("application.last_login_date");
  Flush(prefs.get());
  file = ReadFile();
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->empty());

  // A new service reads what the old one wrote.
  prefs->SetBoolean("application.control.special_tag", false);
  Flush(prefs.get());
  // Both the service and the fixture's reference must go, so that Open() builds its state from the
  // file and not from a store still in memory.
  prefs.reset();
  store_ = nullptr;
  std::unique_ptr<PrefService> reopened = Open();
  EXPECT_EQ(PersistentPrefStore::PREF_READ_ERROR_NONE, reopened->GetReadError());
  EXPECT_FALSE(reopened->GetBoolean("application.control.special_tag"));
}

TEST_F(PrefServiceTest, ChangesAreWrittenInOneBatch) {
  std::unique_ptr<PrefService> prefs = Open();
  prefs->SetInteger("application.program_exit_mode", 1);
  prefs->SetInteger("application.program_exit_mode", 3);
  prefs->SetBoolean("application.control.special_tag", false);
  EXPECT_TRUE(store_->writer_for_testing()->HasPendingWrite());
  // Nothing is on disk until the batch is committed.
  EXPECT_FALSE(base::PathExists(path_));
  Flush(prefs.get());
  EXPECT_FALSE(store_->writer_for_testing()->HasPendingWrite());
  std::unique_ptr<base::DictionaryValue> file = ReadFile();
  ASSERT_TRUE(file);
  int mode = 0;
  EXPECT_TRUE(file->GetInteger("application.program_exit_mode", &mode));
  // Of the two values set for this key, 1 and then 3, only the last reaches the file.
  EXPECT_EQ(3, mode);
}

TEST_F(PrefServiceTest, CorruptFileIsKeptAsideAndDefaultsUsed) {
  // The first text fails to parse; the second is valid JSON but a list, where a dictionary is
  // needed.
  for (const char* bad : {"{ not json", "[1, 2]"}) {
    // On the second pass this overwrites the good file that the first pass flushed.
    ASSERT_TRUE(base::WriteFile(path_, std::string(bad)));
    std::unique_ptr<PrefService> prefs = Open();
    EXPECT_EQ(PrefService::INITIALIZATION_STATUS_ERROR, prefs->GetInitializationStatus()) << bad;
    EXPECT_EQ(0, prefs->GetInteger("application.program_exit_mode"));
    EXPECT_FALSE(base::PathExists(path_));
    // Saving must work again after the error, and must leave the file that was set aside
    // untouched.
    prefs->SetInteger("application.program_exit_mode", 4);
    Flush(prefs.get());
  }
  // Both bad files survive, under distinct names.
  std::string first, second;
  ASSERT_TRUE(base::ReadFileToString(base::FilePath(path_.value() + ".bad"), &first));
  ASSERT_TRUE(base::ReadFileToString(base::FilePath(path_.value() + ".bad.1"), &second));
  EXPECT_EQ("{ not json", first);
  EXPECT_EQ("[1, 2]", second);
}

TEST_F(PrefServiceTest, ObserversAndScopedUpdatesNotifyOnChangeOnly) {
  std::unique_ptr<PrefService> prefs = Open();
  // Declared after `prefs`, so it is destroyed first, while the service it observes still exists.
  PrefChangeRegistrar registrar;
  registrar.Init(prefs.get());
  int mode_changes = 0, history_changes = 0;
  registrar.Add("application.program_exit_mode", base::Bind([&mode_changes] { ++mode_changes; }));
  registrar.Add("kessamo.roominfo.title_history", base::Bind([&history_changes] { ++history_changes; }));
  prefs->SetInteger("application.program_exit_mode", 1);
  prefs->SetInteger("application.program_exit_mode", 1);  // unchanged
  prefs->SetInteger("application.program_exit_mode", 0);  // back to default
  // 0 to 1 and 1 to 0 count; setting 1 over 1 does not.
  EXPECT_EQ(2, mode_changes);
  {
    ListPrefUpdate update(prefs.get(), "kessamo.roominfo.title_history");
    update->AppendString("first title");
    update->AppendString("second title");
  }
  // Two appends give one notification, sent when `update` left its scope.
  EXPECT_EQ(1, history_changes);
  EXPECT_EQ(2u, prefs->GetList("kessamo.roominfo.title_history")->GetSize());
  EXPECT_TRUE(prefs->HasPrefPath("kessamo.roominfo.title_history"));
  registrar.RemoveAll();
  prefs->SetInteger("application.program_exit_mode", 5);
  EXPECT_EQ(2, mode_changes);
}

}  // namespace

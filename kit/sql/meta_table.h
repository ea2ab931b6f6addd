#ifndef SQL_META_TABLE_H_
#define SQL_META_TABLE_H_

#include <cstdint>
#include <string>

namespace sql {

class Connection;

// Key-value rows in the table "meta" of a database, with the schema version
// written and the oldest version that can still read the file.
class MetaTable {
 public:
  MetaTable();
  ~MetaTable();
  MetaTable(const MetaTable&) = delete;
  MetaTable& operator=(const MetaTable&) = delete;

  static bool DoesTableExist(Connection* db);

  // Creates the table when missing, with |version| and |compatible_version|;
  // an existing table keeps its values.
  bool Init(Connection* db, int version, int compatible_version);

  bool SetVersionNumber(int version);
  int GetVersionNumber();
  bool SetCompatibleVersionNumber(int version);
  int GetCompatibleVersionNumber();

  bool SetValue(const char* key, const std::string& value);
  bool SetValue(const char* key, int64_t value);
  bool GetValue(const char* key, std::string* value);
  bool GetValue(const char* key, int64_t* value);
  bool DeleteKey(const char* key);

 private:
  Connection* db_ = nullptr;
};

}  // namespace sql

#endif  // SQL_META_TABLE_H_

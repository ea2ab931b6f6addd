/*
 * Runs Init twice on one in-memory database to show that stored values outlive the MetaTable
 * object that wrote them.
 */
#include "sql/meta_table.h"

#include <gtest/gtest.h>

#include "sql/connection.h"

namespace sql {
namespace {

TEST(MetaTableTest, InitOnceThenKeepsStoredValues) {
  Connection db;
  ASSERT_TRUE(db.OpenInMemory());
  EXPECT_FALSE(MetaTable::DoesTableExist(&db));
  {
    MetaTable meta;
    ASSERT_TRUE(meta.Init(&db, 3, 1));
    EXPECT_EQ(3, meta.GetVersionNumber());
    EXPECT_EQ(1, meta.GetCompatibleVersionNumber());
    ASSERT_TRUE(meta.SetVersionNumber(4));
    ASSERT_TRUE(meta.SetValue("name", std::string("it's")));
  }
  MetaTable meta;
  // The 9s are ignored because the table exists: 4 comes from SetVersionNumber and 1 from the
  // first Init.
  ASSERT_TRUE(meta.Init(&db, 9, 9));
  EXPECT_EQ(4, meta.GetVersionNumber());
  EXPECT_EQ(1, meta.GetCompatibleVersionNumber());
  std::string name;
  ASSERT_TRUE(meta.GetValue("name", &name));
  EXPECT_EQ("it's", name);
  EXPECT_TRUE(meta.DeleteKey("name"));
  EXPECT_FALSE(meta.GetValue("name", &name));
}

}  // namespace
}  // namespace sql

/*
 * Checks the byte layout of a pickle, the round trip of mixed fields, and how short or
 * inconsistent data is refused. Fields are read back through an iterator in the order they were
 * written.
 */
#include "base/pickle.h"

#include <gtest/gtest.h>

#include <cstring>

namespace base {
namespace {

TEST(PickleTest, TwoIntsAreTwelveLittleEndianBytes) {
  Pickle pickle;
  pickle.WriteInt(20261215);
  pickle.WriteInt(3);
  ASSERT_EQ(12u, pickle.size());
  const unsigned char* bytes = static_cast<const unsigned char*>(pickle.data());
  EXPECT_EQ(8, bytes[0]);
  EXPECT_EQ(0, bytes[1]);
  // The header takes bytes 0 to 3 and the first int bytes 4 to 7, so the low byte of the second
  // int is at 8.
  EXPECT_EQ(3, bytes[8]);

  Pickle copy(static_cast<const char*>(pickle.data()), static_cast<int>(pickle.size()));
  PickleIterator it(copy);
  int date = 0, count = 0, extra = 0;
  EXPECT_TRUE(it.ReadInt(&date));
  EXPECT_TRUE(it.ReadInt(&count));
  EXPECT_FALSE(it.ReadInt(&extra));
  EXPECT_EQ(20261215, date);
  EXPECT_EQ(3, count);
}

TEST(PickleTest, MixedFieldsRoundTripAndTruncationIsSafe) {
  Pickle pickle;
  pickle.WriteString("abc");
  pickle.WriteString16(u"弹幕");
  pickle.WriteBool(true);
  pickle.WriteInt64(-5);
  PickleIterator it(pickle);
  std::string s;
  string16 s16;
  bool b = false;
  int64_t i64 = 0;
  ASSERT_TRUE(it.ReadString(&s));
  ASSERT_TRUE(it.ReadString16(&s16));
  ASSERT_TRUE(it.ReadBool(&b));
  ASSERT_TRUE(it.ReadInt64(&i64));
  EXPECT_EQ("abc", s);
  EXPECT_EQ(u"弹幕", s16);
  EXPECT_TRUE(b);
  EXPECT_EQ(-5, i64);

  // A header claiming more payload than there is gives an empty pickle; a
  // string length beyond the data fails to read.
  char lying[8] = {100, 0, 0, 0, 1, 0, 0, 0};
  Pickle bad(lying, sizeof(lying));
  EXPECT_EQ(0u, bad.payload_size());
  // Here the header matches the data, 4 bytes of payload, so the pickle is kept; the string length
  // 50 then has no bytes behind it.
  char long_string[8] = {4, 0, 0, 0, 50, 0, 0, 0};
  Pickle truncated(long_string, sizeof(long_string));
  PickleIterator tit(truncated);
  EXPECT_FALSE(tit.ReadString(&s));
  Pickle too_short("\x01", 1);
  EXPECT_EQ(4u, too_short.size());
}

}  // namespace
}  // namespace base

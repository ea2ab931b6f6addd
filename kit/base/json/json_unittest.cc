/*
 * Checks the JSON reader and writer against each other and against the typed getters of
 * base::Value. Text is parsed and queried, malformed text must give null, and a written dictionary
 * must read back equal. The last test covers dictionary paths, deep copies and lists without any
 * JSON.
 */
#include <gtest/gtest.h>

#include "base/json/json_reader.h"
#include "base/json/json_writer.h"
#include "base/values.h"

namespace base {
namespace {

TEST(JSONTest, NumbersFollowTheGetterRules) {
  std::unique_ptr<Value> root = JSONReader::Read(
      R"({"small": 7, "big": 4294967296, "neg": -2147483648, "real": 1.5, "flag": true,
          "text": "弹幕", "combo_send": {"combo_num": 3}})");
  ASSERT_TRUE(root);
  const DictionaryValue* dict = nullptr;
  ASSERT_TRUE(root->GetAsDictionary(&dict));
  int i = -1;
  double d = -1;
  EXPECT_TRUE(dict->GetInteger("small", &i));
  EXPECT_EQ(7, i);
  EXPECT_FALSE(dict->GetInteger("big", &i));  // beyond int32: a double
  EXPECT_EQ(7, i);                            // a miss leaves the output
  EXPECT_TRUE(dict->GetDouble("big", &d));
  EXPECT_EQ(4294967296.0, d);
  EXPECT_TRUE(dict->GetInteger("neg", &i));
  // Compared as int64_t because the literal 2147483648 does not fit an int.
  EXPECT_EQ(-2147483648, static_cast<int64_t>(i));
  EXPECT_FALSE(dict->GetInteger("real", &i));
  EXPECT_TRUE(dict->GetDouble("small", &d));  // doubles accept integers
  EXPECT_EQ(7.0, d);
  bool b = false;
  EXPECT_FALSE(dict->GetBoolean("small", &b));
  EXPECT_TRUE(dict->GetBoolean("flag", &b));
  std::string s;
  EXPECT_FALSE(dict->GetString("small", &s));
  EXPECT_TRUE(dict->GetString("text", &s));
  EXPECT_EQ("弹幕", s);
  EXPECT_TRUE(dict->GetInteger("combo_send.combo_num", &i));
  EXPECT_EQ(3, i);
  // Without path expansion the dot is part of the key, and no key has that literal name.
  EXPECT_FALSE(dict->GetIntegerWithoutPathExpansion("combo_send.combo_num", &i));
}

TEST(JSONTest, RejectsBadInputWithoutThrowing) {
  // In order: empty text, an unclosed object, two trailing commas without the option, single
  // quotes, text after the value, a byte that is not valid UTF-8, and a cut-off literal.
  const char* bad[] = {"", "{", "[1,]", "{\"a\":1,}", "{'a':1}", "[1] x", "\"\xff\"", "nul"};
  for (const char* json : bad) EXPECT_FALSE(JSONReader::Read(json)) << json;
  EXPECT_TRUE(JSONReader::Read("[1,]", JSON_ALLOW_TRAILING_COMMAS));
  // The comma inside the string must survive although a bracket follows it; only the last one is
  // dropped.
  EXPECT_TRUE(JSONReader::Read("{\"a\":\",]\",}", JSON_ALLOW_TRAILING_COMMAS));
  // The brackets balance, so depth is the only reason to fail: the 101st opening one is refused.
  std::string deep(200, '[');
  deep += std::string(200, ']');
  int code = 0;
  EXPECT_FALSE(JSONReader::ReadAndReturnError(deep, JSON_PARSE_RFC, &code, nullptr));
  EXPECT_EQ(JSONReader::JSON_TOO_MUCH_NESTING, code);
}

TEST(JSONTest, WriterKeepsTypesAndEscapes) {
  DictionaryValue dict;
  dict.SetDouble("d", 2.0);
  dict.SetInteger("i", 2);
  dict.SetString("s", "a\"b\n<");
  dict.Set("l", std::make_unique<ListValue>());
  dict.SetBoolean("nested.b", false);
  std::string json;
  ASSERT_TRUE(JSONWriter::Write(dict, &json));
  // Keys come out sorted, not in the order they were set, and the dotted path has become a nested
  // dictionary.
  EXPECT_EQ(R"({"d":2.0,"i":2,"l":[],"nested":{"b":false},"s":"a\"b\n\u003C"})", json);
  std::unique_ptr<Value> back = JSONReader::Read(json);
  ASSERT_TRUE(back);
  // Holds only if 2.0 was written with its fraction; as 2 it would come back as an integer.
  EXPECT_TRUE(back->Equals(&dict));

  dict.Set("bin", BinaryValue::CreateWithCopiedBuffer("x", 1));
  EXPECT_FALSE(JSONWriter::Write(dict, &json));
  EXPECT_TRUE(JSONWriter::WriteWithOptions(dict, JSONWriter::OPTIONS_OMIT_BINARY_VALUES, &json));
}

TEST(ValuesTest, PathsRemovalAndCopies) {
  DictionaryValue dict;
  dict.SetInteger("a.b.c", 1);
  dict.SetString("a.x", "y");
  std::unique_ptr<Value> removed;
  EXPECT_TRUE(dict.Remove("a.b.c", &removed));
  // Remove() leaves the emptied parents in place, unlike RemovePath() below.
  EXPECT_TRUE(dict.HasKey("a"));
  EXPECT_FALSE(dict.Remove("a.b.c", nullptr));
  dict.SetInteger("a.b.c", 1);
  EXPECT_TRUE(dict.RemovePath("a.b.c", nullptr));
  EXPECT_FALSE(dict.Get("a.b", static_cast<const Value**>(nullptr)));  // emptied parents go too

  std::unique_ptr<DictionaryValue> copy = dict.DeepCopyDictionary();
  EXPECT_TRUE(copy->Equals(&dict));
  copy->SetString("a.x", "z");
  EXPECT_FALSE(copy->Equals(&dict));

  ListValue list;
  list.AppendInteger(1);
  EXPECT_FALSE(list.AppendIfNotPresent(Value::CreateIntegerValue(1)));
  EXPECT_TRUE(list.AppendIfNotPresent(Value::CreateDoubleValue(1.0)));  // another type
  // The list holds two items here, so setting index 4 fills 2 and 3 as well and the size becomes
  // 5.
  EXPECT_TRUE(list.Set(4, Value::CreateStringValue("e")));
  EXPECT_EQ(5u, list.GetSize());
  EXPECT_TRUE(list.Get(3, static_cast<const Value**>(nullptr)));
}

}  // namespace
}  // namespace base

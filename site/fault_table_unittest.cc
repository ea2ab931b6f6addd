/*
 * Checks which admin bodies Parse accepts and how Take uses up a fault. The first test runs a
 * table of JSON texts, the second installs a limited and an unlimited fault side by side.
 */
#include "site/fault_table.h"

#include <gtest/gtest.h>

namespace site {
namespace {

TEST(FaultTableTest, ParseAcceptsOnlyWellFormedFaults) {
  struct Case {
    const char* body;
    bool ok;
  };
  // The accepted rows each set a different mix of optional fields. The refused ones cover a
  // missing path, a path without its slash, values out of range, a wrong field type and a body
  // that is no object.
  const Case cases[] = {
      {R"({"path":"/api/live/start","delay_ms":200})", true},
      {R"({"path":"/api/live/start","status":503,"times":2})", true},
      {R"({"path":"/sub","drop":true})", true},
      {R"({"path":"/api/x","code":-500,"message":"boom","malformed":false})", true},
      {R"({"delay_ms":10})", false},
      {R"({"path":"api/no-slash"})", false},
      {R"({"path":"/api/x","status":42})", false},
      {R"({"path":"/api/x","delay_ms":-1})", false},
      {R"({"path":"/api/x","times":0})", false},
      {R"({"path":"/api/x","drop":"yes"})", false},
      {R"([1,2])", false},
  };
  for (const Case& c : cases) {
    std::string error;
    auto fault = FaultTable::Parse(nlohmann::json::parse(c.body), &error);
    EXPECT_EQ(fault.has_value(), c.ok) << c.body;
    if (!c.ok)
      EXPECT_FALSE(error.empty()) << c.body;
  }
}

TEST(FaultTableTest, TakeCountsDownAndRemoves) {
  FaultTable table;
  Fault fault;
  fault.code = -7;
  fault.times = 2;
  table.Set("/a", fault);
  fault.times = -1;
  table.Set("/b", fault);
  EXPECT_TRUE(table.Take("/a"));
  EXPECT_TRUE(table.Take("/a"));
  EXPECT_FALSE(table.Take("/a"));
  // Paths match whole, so a fault never spreads to paths below it.
  EXPECT_FALSE(table.Take("/a/child"));
  // More calls than the limited fault allowed, to show that -1 is not counted down.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(table.Take("/b")->code, -7);
  table.Remove("/b");
  EXPECT_FALSE(table.Take("/b"));
}

}  // namespace
}  // namespace site

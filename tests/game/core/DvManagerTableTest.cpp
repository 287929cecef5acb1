// Manager tables: made first to last, deleted last to first, so a manager may use those made
// before it while it lives and while it goes.
#include "DvManagerTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wipi {
namespace {

std::vector<std::string> g_calls;

template <char Name>
void Make() {
  g_calls.push_back(std::string("make ") + Name);
}
template <char Name>
void Drop() {
  g_calls.push_back(std::string("drop ") + Name);
}

TEST(DvManagerTableTest, CreatesInOrderAndDestroysInReverse) {
  const DvManagerEntry table[] = {{&Make<'a'>, &Drop<'a'>}, {&Make<'b'>, &Drop<'b'>}, {&Make<'c'>, &Drop<'c'>}};
  g_calls.clear();
  DvCreateManagers(table);
  DvDestroyManagers(table);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"make a", "make b", "make c", "drop c", "drop b", "drop a"}));

  g_calls.clear();
  DvCreateManagers({});
  DvDestroyManagers({});
  EXPECT_TRUE(g_calls.empty());
}

}  // namespace
}  // namespace wipi

// The balance values: column 0 of the balance table by row, 0 where there is none.
#include "CDvXlsMgr.h"
#include "DvGameUtil.h"
#include "KxlWriter.h"
#include "TableMgrFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wipi {
namespace {

using BalanceTest = TableMgrTest;

TEST_F(BalanceTest, ReadsColumnZeroByRow) {
  // A second column, so that a row read across would show.
  const std::vector<uint8_t> zt1 = drovane::tools::KxlWriter({4, 2})
                                       .AddRow({int64_t{11}, int64_t{-1}})
                                       .AddRow({int64_t{-300}, int64_t{2}})
                                       .AddRow({int64_t{70000}, int64_t{3}})
                                       .BuildZt1();
  AddResource("data/XlsBalance.zt1", std::string(zt1.begin(), zt1.end()));
  Restart();
  CDvXlsMgr mgr(kDvXlsTableCount);
  EXPECT_EQ(Balance(0), 11);
  EXPECT_EQ(Balance(1), -300);
  EXPECT_EQ(Balance(2), 70000);
  EXPECT_EQ(Balance(3), 0);
  EXPECT_EQ(Balance(-1), 0);
}

TEST_F(BalanceTest, ZeroWithoutTheTableOrItsManager) {
  Restart();
  EXPECT_EQ(Balance(0), 0);
  CDvXlsMgr mgr(kDvXlsTableCount);
  EXPECT_EQ(Balance(0), 0);
  EXPECT_FALSE(Asserted());
}

}  // namespace
}  // namespace wipi

/*
 * Checks where the data table manager gets its tables and how long it keeps them. Load with true
 * prefers a file in the data folder and falls back to the resources, while Get on an empty table
 * goes to the resources alone. A filled table is reused until it is unloaded, and the lookup
 * counter shows each new read. The number passed to Xls comes back as cell 0, 0, which tells the
 * sources apart.
 */
#include "CDvXlsMgr.h"
#include "TableMgrFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace wipi {
namespace {

using XlsMgrTest = TableMgrTest;

TEST_F(XlsMgrTest, PublishesItselfUntilDestroyed) {
  Restart();
  auto mgr = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
  EXPECT_EQ(CDvXlsMgr::Instance(), mgr.get());
  EXPECT_EQ(mgr->Count(), 10);
  mgr.reset();
  EXPECT_EQ(CDvXlsMgr::Instance(), nullptr);
}

TEST_F(XlsMgrTest, DataFolderTableBeatsTheResourceAtStart) {
  AddResource("data/XlsBalance.zt1", Xls(1));
  AddResource("data/XlsItem.zt1", Xls(3));
  Restart();
  WriteDataFile("data/XlsBalance.zt1", Xls(2));
  CDvXlsMgr mgr(kDvXlsTableCount);
  for (int t = 0; t < kDvXlsTableCount; ++t) mgr.Load(t, true);
  EXPECT_EQ(mgr.Get(XlsBalance)->GetInt(0, 0), 2);
  // Without a file of its own a table comes from the resources.
  EXPECT_EQ(mgr.Get(XlsItem)->GetInt(0, 0), 3);
}

TEST_F(XlsMgrTest, LazyGetReadsTheResourceOnlyAndOnce) {
  AddResource("data/XlsBalance.zt1", Xls(1));
  Restart();
  // The file holds 2 and the resource 1, so reading 1 below proves that the file was passed over.
  WriteDataFile("data/XlsBalance.zt1", Xls(2));
  CDvXlsMgr mgr(kDvXlsTableCount);
  EXPECT_EQ(mgr.Get(XlsBalance)->GetInt(0, 0), 1);
  EXPECT_EQ(mgr.Get(XlsBalance)->GetInt(0, 0), 1);
  EXPECT_EQ(counting().lookups["DATA_XLSBALANCE_ZT1"], 1);
}

TEST_F(XlsMgrTest, MissingTableIsTriedAgainOnEveryGet) {
  Restart();
  CDvXlsMgr mgr(kDvXlsTableCount);
  CKsDataTable* table = mgr.Get(XlsMap);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetBuffer(), nullptr);
  // Reading a cell of an empty table gives 0 and leaves an index error behind.
  EXPECT_EQ(table->GetInt(1, 0), 0);
  EXPECT_EQ(table->GetLastError(), CKsDataTable::kErrorIndex);
  mgr.Get(XlsMap);
  EXPECT_EQ(counting().lookups["DATA_XLSMAP_ZT1"], 2);

  // The same manager outlives this Restart and finds the new resource, because its empty table is
  // tried again.
  AddResource("data/XlsMap.zt1", Xls(7));
  Restart();
  EXPECT_EQ(mgr.Get(XlsMap)->GetInt(0, 0), 7);
}

TEST_F(XlsMgrTest, UnloadedTableComesBackOnItsNextGet) {
  AddResource("data/XlsSkill.zt1", Xls(4));
  Restart();
  CDvXlsMgr mgr(kDvXlsTableCount);
  ASSERT_NE(mgr.Get(XlsSkill)->GetBuffer(), nullptr);
  mgr.UnloadAll();
  EXPECT_EQ(mgr.Load(XlsSkill, false)->GetBuffer() != nullptr, true);
  mgr.Unload(XlsSkill);
  EXPECT_EQ(mgr.Get(XlsSkill)->GetInt(0, 0), 4);
  // The three lookups are the first Get, the Load after UnloadAll and the Get after Unload.
  EXPECT_EQ(counting().lookups["DATA_XLSSKILL_ZT1"], 3);
}

TEST_F(XlsMgrTest, EveryTableHasItsFile) {
  const char* names[] = {"XlsChar", "XlsPCAction", "XlsSkill",   "XlsItem",    "XlsMap",
                         "XlsNPC",  "XlsQUEST",    "XlsSetItem", "XlsBalance", "XlsChargeItem"};
  // Each table gets its own value, 100 to 109, so two swapped names would show.
  for (uint16_t t = 0; t < kDvXlsTableCount; ++t) AddResource(std::string("data/") + names[t] + ".zt1", Xls(t + 100));
  Restart();
  CDvXlsMgr mgr(kDvXlsTableCount);
  for (int t = 0; t < kDvXlsTableCount; ++t) EXPECT_EQ(mgr.Get(t)->GetInt(0, 0), t + 100) << names[t];
}

TEST_F(XlsMgrTest, TableNumberOutsideTheSetIsAssertedAndNull) {
  Restart();
  CDvXlsMgr mgr(kDvXlsTableCount);
  EXPECT_EQ(mgr.Get(10), nullptr);
  EXPECT_TRUE(Asserted());
  EXPECT_EQ(mgr.Load(-1, true), nullptr);
  mgr.Unload(42);  // quietly nothing
}

}  // namespace
}  // namespace wipi

/*
 * Checks when the string table manager reads a table and when it hands back one it already holds.
 * Get fills an empty table from the resources under an upper-case name such as DATA_STRPOPUP_ZT1,
 * and the fixture's lookup counter tells a fresh read from a kept one. Tests that need resources
 * add them and call Restart before they build the manager.
 */
#include "CDvStrMgr.h"
#include "TableMgrFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace wipi {
namespace {

using StrMgrTest = TableMgrTest;

TEST_F(StrMgrTest, GetReadsTheResourceOnce) {
  AddResource("data/StrPopup.zt1", Str("popup"));
  Restart();
  CDvStrMgr mgr(kDvStrTableCount);
  EXPECT_EQ(CDvStrMgr::Instance(), &mgr);
  EXPECT_STREQ(mgr.Get(StrPopup)->GetString(0), "popup");
  EXPECT_STREQ(mgr.Get(StrPopup)->GetString(0), "popup");
  EXPECT_EQ(counting().lookups["DATA_STRPOPUP_ZT1"], 1);
}

TEST_F(StrMgrTest, UnloadAllMakesTheNextGetReadAgain) {
  AddResource("data/StrTip.zt1", Str("tip"));
  Restart();
  CDvStrMgr mgr(kDvStrTableCount);
  ASSERT_STREQ(mgr.Get(StrTip)->GetString(0), "tip");
  mgr.UnloadAll();
  // StrHelp has no resource here, yet Get still returns a table object, one without a buffer.
  EXPECT_EQ(mgr.Get(StrHelp)->GetBuffer(), nullptr);
  EXPECT_STREQ(mgr.Get(StrTip)->GetString(0), "tip");
  EXPECT_EQ(counting().lookups["DATA_STRTIP_ZT1"], 2);
}

TEST_F(StrMgrTest, TextsComeFromTheResourcesOnly) {
  Restart();
  WriteDataFile("data/StrSkill.zt1", Str("file"));
  CDvStrMgr mgr(kDvStrTableCount);
  CKsStringTable* table = mgr.Get(StrSkill);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetBuffer(), nullptr);
  EXPECT_EQ(table->GetString(0), nullptr);
  // A table that stayed empty is looked up again, so this second Get brings the count to 2.
  mgr.Get(StrSkill);
  EXPECT_EQ(counting().lookups["DATA_STRSKILL_ZT1"], 2);
}

TEST_F(StrMgrTest, EveryTableHasItsFile) {
  // The order must follow the table numbers, because names[t] is compared with the text of table
  // t.
  const char* names[] = {"StrQuestSum", "StrQuestDetail", "StrQuestComplete", "StrPopup",   "StrHelp",
                         "StrTip",      "StrSkill",       "StrAllFinishText", "StrNomal_G", "StrNomal_E",
                         "StrGuard_G",  "StrGuard_E",     "StrChild_G",       "StrChild_E", "StrPoet_G",
                         "StrPoet_E",   "StrAnimal_G",    "StrAnimal_E"};
  for (const char* name : names) AddResource(std::string("data/") + name + ".zt1", Str(name));
  Restart();
  CDvStrMgr mgr(kDvStrTableCount);
  for (int t = 0; t < kDvStrTableCount; ++t) EXPECT_STREQ(mgr.Get(t)->GetString(0), names[t]);
}

}  // namespace
}  // namespace wipi

// The game's resource groups and particle definitions.
#include "CDvResourceMgr.h"
#include "CKsPzxResourceMgr.h"
#include "PtcWriter.h"
#include "TableMgrFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wipi {
namespace {

// Checks two services of the resource manager: lookup of sprite-set groups by number, and particle
// definitions parsed from ptc files. Each test calls Restart before building a manager, and the
// particle files are added ahead of that call. Particle files are built with PtcWriter and turned
// into strings here, since AddResource is handed text.
std::string PtcBytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

using ResourceMgrTest = TableMgrTest;

TEST_F(ResourceMgrTest, GroupsNameTheirFiles) {
  Restart();
  CDvResourceMgr mgr;
  EXPECT_EQ(CDvResourceMgr::Instance(), &mgr);
  struct Case {
    int group, count, index;
    const char* name;
  };
  // Each row gives the group's expected size and one index to name; 10 of 11 is a last entry, for
  // example, so the end of the list is covered too.
  for (const Case c : {Case{DvResCom, 11, 10, "com/UITime.pzx"}, Case{DvResCom, 11, 0, "com/GameUI.pzx"},
                       Case{DvResChar, 160, 7, "char/007.pzx"}, Case{DvResWeapon, 3, 2, "weapon/002.pzx"},
                       Case{DvResObj, 102, 101, "Obj/101.pzx"}, Case{DvResFace, 10, 9, "face/009.pzx"},
                       Case{DvResMenu, 3, 2, "menu/Title.pzx"}, Case{DvResDynamic, 5, 3, "dynamic/BGEffect.pzx"}}) {
    CKsPzxResourceMgr* group = mgr.Group(c.group);
    ASSERT_NE(group, nullptr) << c.group;
    EXPECT_EQ(group->Count(), c.count) << c.group;
    EXPECT_STREQ(group->SpriteSetName(c.index), c.name);
  }
  // A number that has no group yields null.
  EXPECT_EQ(mgr.Group(7), nullptr);
}

TEST_F(ResourceMgrTest, ParticleDefsReadOnlyWholeRecords) {
  drovane::tools::PtcWriter snow;
  snow.direction = 90;
  snow.count = 3;
  snow.effect = 1;
  AddResource("ptc/001_Nova1.ptc", PtcBytes(snow.Build()));
  // One byte less than a whole record must reject the file, and one byte more, as in file 4, does
  // the same. Both give null without an assert, just as the absent file 3 does.
  std::vector<uint8_t> shortRecord = snow.Build();
  shortRecord.pop_back();
  AddResource("ptc/002_Nova2.ptc", PtcBytes(shortRecord));
  std::vector<uint8_t> longRecord = snow.Build();
  longRecord.push_back(0);
  AddResource("ptc/004_Rain.ptc", PtcBytes(longRecord));
  AddResource("ptc/033_Cri_LU.ptc", PtcBytes(drovane::tools::PtcWriter{}.Build()));
  Restart();
  CDvResourceMgr mgr;
  const KsParticleParams* first = mgr.GetParticleDef(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->direction, 90);
  EXPECT_EQ(first->count, 3);
  EXPECT_EQ(first->effect, 1);
  EXPECT_EQ(mgr.GetParticleDef(2), nullptr);
  EXPECT_EQ(mgr.GetParticleDef(3), nullptr);  // missing
  EXPECT_EQ(mgr.GetParticleDef(4), nullptr);
  ASSERT_NE(mgr.GetParticleDef(33), nullptr);
  // A writer left at its defaults gives a spread of 360, which shows that the highest number is
  // really read.
  EXPECT_EQ(mgr.GetParticleDef(33)->spread, 360);
  EXPECT_FALSE(Asserted());
  EXPECT_STREQ(CDvResourceMgr::ParticleFileName(13), "ptc/013_Fairy.ptc");
  EXPECT_STREQ(CDvResourceMgr::ParticleFileName(28), "ptc/028_HitIce4.ptc");
}

TEST_F(ResourceMgrTest, ParticleDefNumbersOutsideOneToThirtyThreeAssert) {
  Restart();
  CDvResourceMgr mgr;
  for (int n : {0, 34}) {
    Restart();
    EXPECT_EQ(mgr.GetParticleDef(n), nullptr);
    EXPECT_TRUE(Asserted()) << n;
    // Deleting the log keeps the entry written for 0 from being there when 34 is checked.
    std::filesystem::remove(DataDir() / kKsAssertLogName);
  }
}

}  // namespace
}  // namespace wipi

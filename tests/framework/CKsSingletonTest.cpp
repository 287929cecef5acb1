#include "CKsSingleton.h"

#include <gtest/gtest.h>

namespace {

struct Counter {
  virtual ~Counter() = default;
  int counted = 0;
};

// The singleton base sits behind another base, so its address is not the object's.
class CSoundMgr : public Counter, public CKsSingleton<CSoundMgr> {
 public:
  int volume = 3;
};

class CUIMgr : public CKsSingleton<CUIMgr> {};

TEST(CKsSingleton, PublishesTheCompleteObjectUntilItIsDestroyed) {
  EXPECT_EQ(CSoundMgr::Instance(), nullptr);
  auto* sound = new CSoundMgr;
  auto* ui = new CUIMgr;
  EXPECT_EQ(CSoundMgr::Instance(), sound);
  EXPECT_EQ(CSoundMgr::Instance()->volume, 3);
  EXPECT_EQ(CUIMgr::Instance(), ui);
  delete sound;
  EXPECT_EQ(CSoundMgr::Instance(), nullptr);
  EXPECT_EQ(CUIMgr::Instance(), ui);  // each managed class has its own pointer
  delete ui;
  EXPECT_EQ(CUIMgr::Instance(), nullptr);
}

}  // namespace

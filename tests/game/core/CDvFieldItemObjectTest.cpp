// Field items: the drop, lying, blinking and fading, their icon and shadow, their life in the
// object manager's updates (frozen while the world is held) and rows the item table lacks.
#include "CDvFieldItemObject.h"
#include "MapObjectFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace wipi::mapobj {
namespace {

// kItemHpPotion is a consumable: icon image 12.
constexpr int kPotionIcon = 12;

class FieldItemTest : public MapObjectTest {
 protected:
  std::unique_ptr<CDvFieldItemObject> Make(int id) {
    auto item = std::make_unique<CDvFieldItemObject>(id);
    item->SetPixelPos(4 * 16 + 8, 4 * 16 + 8, true, false);
    item->Setup(nullptr, 0);
    return item;
  }
};

TEST_F(FieldItemTest, SetupTakesTheItemOfTheRowAndItsIcon) {
  auto item = Make(kItemHpPotion);
  EXPECT_EQ(item->item.id, kItemHpPotion);
  EXPECT_EQ(item->item.quantity, 1);
  EXPECT_EQ(item->action, kPotionIcon);
  EXPECT_EQ(item->life, CDvFieldItemObject::kLife);
  EXPECT_EQ(item->spriteId, CDvFieldItemObject::kIconSprite);
  EXPECT_NE(item->resource, nullptr);
  EXPECT_EQ(item->id.type, DvObjFieldItem);
}

TEST_F(FieldItemTest, ItFallsTranslucentThenLiesPlainThenFades) {
  auto item = Make(kItemHpPotion);
  item->height = 32;
  struct Step {
    int16_t life;
    uint8_t height, tint;
    uint32_t alpha;
  };
  // Halved while above 16, then the life spent so far taken off each frame.
  const Step steps[] = {{299, 15, 1, 5}, {298, 13, 1, 6}, {297, 10, 1, 6}, {296, 6, 1, 7}, {295, 1, 1, 7},
                        {294, 0, 1, 8}, {291, 0, 1, 9}, {290, 0, 0, 0}, {30, 0, 0, 0}, {29, 0, 1, 14},
                        {1, 0, 1, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.life);
    item->life = s.life;
    item->Process();
    EXPECT_EQ(item->height, s.height);
    EXPECT_EQ(item->tintMode, s.tint);
    EXPECT_EQ(item->tintColour, s.alpha);
  }
}

TEST_F(FieldItemTest, TheIconIsDrawnOverItsShadowOnTheGroundPointRaisedByTheHeight) {
  auto item = Make(kItemHpPotion);
  const int tag = Tag(kTagIcons, kPotionIcon, 0);
  struct Case {
    int16_t life;
    uint8_t height;
    std::vector<std::pair<int, int>> effects;  // (effect, parameter) in drawing order
    int top;
  };
  const Case cases[] = {
      {200, 0, {{5, 3}, {0, 0}}, 99},  // lying: a shadow one pixel down and right first
      {295, 6, {{1, 7}}, 93},          // falling: translucent, lifted
      {20, 0, {{1, 10}}, 99},          // fading
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.life);
    item->life = c.life;
    item->height = c.height;
    item->Process();
    item->height = c.height;
    blits.clear();
    item->DrawAt(100, 100);
    ASSERT_EQ(blits.size(), c.effects.size());
    for (size_t i = 0; i < blits.size(); ++i) {
      const bool shadow = c.effects[i].first == 5;
      EXPECT_EQ(blits[i].tag, tag);
      EXPECT_EQ(blits[i].effect, c.effects[i].first);
      EXPECT_EQ(blits[i].param, c.effects[i].second);
      EXPECT_EQ(blits[i].x, 99 + (shadow ? 1 : 0));
      EXPECT_EQ(blits[i].y, c.top + (shadow ? 1 : 0));
    }
  }
}

TEST_F(FieldItemTest, InItsLastFortyFramesItShowsOnlyOnEvenLife) {
  auto item = Make(kItemHpPotion);
  for (int16_t life = 50; life >= 1; --life) {
    SCOPED_TRACE(life);
    item->life = life;
    item->Process();
    blits.clear();
    objects->ClearGrid();
    item->DrawAt(100, 100);
    EXPECT_EQ(blits.empty(), life < 40 && life % 2 == 1);
    // Marked on the grid, shown or not.
    EXPECT_EQ(objects->GetObjectAtTile(4, 4), item.get());
  }
}

TEST_F(FieldItemTest, TheManagerDeletesItAfterItsLifeWhichAHeldWorldFreezes) {
  for (int held : {0, 50}) {
    SCOPED_TRACE(held);
    objects->ClearAll(false);
    CDvObject* item = objects->CreateFieldItem(4, 4, kItemHpPotion, 32);
    ASSERT_NE(item, nullptr);
    int grounded = 0, gone = 0;
    for (int n = 1; n <= 400 && !gone; ++n) {
      // The world is held for a while once the item lies.
      if (n == 100) state->HoldWorld();
      if (n == 100 + held) state->ReleaseWorld();
      objects->Update();
      if (!grounded && item->height == 0) grounded = n;
      if (objects->LayerSize(0) == 0) gone = n;
    }
    EXPECT_GE(grounded, 1);
    EXPECT_LE(grounded, 10);
    EXPECT_EQ(gone, 300 + held);
  }
}

TEST_F(FieldItemTest, ARowTheItemTableLacksLeavesNoItem) {
  for (int row : {-1, kItemRowCount}) {
    SCOPED_TRACE(row);
    auto item = Make(row);
    EXPECT_FALSE(item->IsAlive());
    EXPECT_FALSE(item->active);
    EXPECT_FALSE(item->visible);
  }
  EXPECT_TRUE(Asserted());
}

}  // namespace
}  // namespace wipi::mapobj

// Map objects: doors with and without keys, chests over a re-entry and with a full bag, pots,
// script triggers, signposts, pushed blocks and the switches under them, blocking, tile marks and
// records the game refuses.
#include "CDvMapObject.h"
#include "KsKeyCode.h"
#include "KsRandom.h"
#include "MapObjectFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace wipi::mapobj {
namespace {

// The bit in a tile's attribute that objects other than the hero set on the tile they stand on.
constexpr uint8_t kMark = 0x80;

// The saved flags of the start map, where an object's lasting state ends up.
uint8_t Flags(const CDvMap& map) { return map.GetMapFlag(kMapStart); }

// A keyed door keeps its state in the map's flags, since the object itself is gone after a visit.
// The test opens it, loads the map anew and places the same record again.
TEST_F(MapObjectTest, AKeyedDoorOpensOnlyWithItsKeyAndStaysOpenOnTheNextVisit) {
  const MapObject keyed = At(4, 4, kMapObjDoor, kItemGem);
  {
    // A door without a key opens at once and leaves no trace in the map's flags.
    auto plain = Place(At(6, 4, kMapObjDoor));
    EXPECT_TRUE(plain->Interact());
    // Without a key there is nothing to remember, so this door would be shut again on the next
    // visit.
    EXPECT_EQ(Flags(*map) & kDvMapObjectState8, 0);

    auto door = Place(keyed);
    EXPECT_TRUE(door->IsBlocking());
    EXPECT_EQ(Attr(4, 4) & kMark, kMark);
    // Without the gem the attempt changes nothing: use, picture and tile mark stay as they were.
    EXPECT_FALSE(door->Interact());
    EXPECT_EQ(door->used, 0);
    EXPECT_EQ(door->action, 0);
    EXPECT_EQ(Attr(4, 4) & kMark, kMark);

    // The key is an ordinary item in the bag, and opening the door uses it up.
    bag->items[CItemSaveData::TabFirstSlot(3)].InitFromTable(kItemGem);
    EXPECT_TRUE(door->Interact());
    EXPECT_FALSE(Holds(kItemGem));
    EXPECT_EQ(door->used, 1);
    EXPECT_EQ(door->action, 1);
    EXPECT_FALSE(door->IsBlocking());
    // The mark has to go together with the blocking, or the hero would stop in front of an open
    // door.
    EXPECT_EQ(Attr(4, 4) & kMark, 0);
    EXPECT_EQ(Flags(*map) & kDvMapObjectState8, kDvMapObjectState8);
    EXPECT_STREQ(ui->Notice(), "The door opens");
    EXPECT_EQ(ui->NoticeColour(), 0xFFFFFF00u);
    EXPECT_EQ(ui->NoticeDuration(), 32);
    // Open doors take no more keys.
    EXPECT_FALSE(door->Interact());
  }
  // Loading must come before placing: a new object reads the map's flags while it is set up, and
  // that is how the door comes up open without a gem.
  LoadMap();
  auto again = Place(keyed);
  EXPECT_EQ(again->used, 1);
  EXPECT_EQ(again->action, 1);
  EXPECT_FALSE(again->IsBlocking());
  EXPECT_EQ(Attr(4, 4) & kMark, 0);
}

// Both chest kinds give their item once a visit. The kept one also sets a map flag, so after a
// reload it is found open, while the plain one is closed and can be opened again.
TEST_F(MapObjectTest, ChestsGiveTheirRewardAndOnlyTheKeptOneStaysOpenAfterReEntry) {
  hero().playerClass = 1;
  const MapObject plain = At(3, 3, kMapObjChest, kItemAxe);
  const MapObject kept = At(5, 3, kMapObjKeptChest, kItemHpPotion);
  {
    auto a = Place(plain);
    auto b = Place(kept);
    EXPECT_TRUE(a->Interact());
    // The class variant: weapon ids step by 34 a class.
    EXPECT_TRUE(Holds(kItemDagger));
    EXPECT_FALSE(Holds(kItemAxe));
    EXPECT_TRUE(Played(20));
    EXPECT_EQ(a->used, 1);
    EXPECT_EQ(a->action, 1);
    // An opened chest still stands in the way, unlike an opened door.
    EXPECT_TRUE(a->IsBlocking());
    EXPECT_EQ(Flags(*map) & kDvMapObjectState2, 0);
    EXPECT_FALSE(a->Interact());

    EXPECT_TRUE(b->Interact());
    EXPECT_TRUE(Holds(kItemHpPotion));
    EXPECT_EQ(Flags(*map) & kDvMapObjectState2, kDvMapObjectState2);
  }
  LoadMap();
  auto a = Place(plain);
  auto b = Place(kept);
  EXPECT_EQ(a->used, 0);
  EXPECT_EQ(a->action, 0);
  EXPECT_EQ(b->used, 1);
  EXPECT_EQ(b->action, 1);
}

// The item must go into the bag before the chest is marked as used. In the other order a full bag
// would cost the player the reward, and for the kept chest the saved flag would make that loss
// permanent.
TEST_F(MapObjectTest, AFullBagKeepsTheChestClosedWithItsReward) {
  for (int kind : {kMapObjChest, kMapObjKeptChest}) {
    SCOPED_TRACE(kind);
    // Both rounds share one map and one bag, so the flag and the items of the first have to be
    // cleared.
    map->ClearMapFlag(kMapStart, 0xFF);
    bag->Clear();
    FillTab(0, kItemHelmet);
    auto chest = Place(At(3, 3, kind, kItemAxe));
    // True means that the chest answered the hero, not that he got something, so a caller has to
    // look at the used field to know.
    EXPECT_TRUE(chest->Interact());
    EXPECT_EQ(chest->used, 0);
    EXPECT_EQ(chest->action, 0);
    EXPECT_FALSE(Holds(kItemAxe));
    EXPECT_EQ(Flags(*map), 0);
    // Room again: the reward is still there.
    bag->items[CItemSaveData::TabFirstSlot(0)].Clear();
    EXPECT_TRUE(chest->Interact());
    EXPECT_TRUE(Holds(kItemAxe));
    EXPECT_EQ(chest->used, 1);
    // The flag appears with the second attempt and for the kept chest alone.
    EXPECT_EQ(Flags(*map), kind == kMapObjKeptChest ? kDvMapObjectState2 : 0);
  }
}

TEST_F(MapObjectTest, ATriggerStartsItsMapScriptOnceAndOnlyWithAnEvent) {
  // The parameter is the event number, and 0 stands for no event. Such a trigger does nothing and
  // is not used up.
  auto none = Place(At(2, 2, kMapObjTrigger, 0));
  EXPECT_FALSE(none->Interact());
  EXPECT_EQ(none->used, 0);
  EXPECT_TRUE(scripts->mapEvents.empty());

  auto trigger = Place(At(3, 2, kMapObjTrigger, 5));
  EXPECT_TRUE(trigger->Interact());
  EXPECT_EQ(trigger->used, 1);
  EXPECT_EQ(trigger->action, 1);
  EXPECT_FALSE(trigger->Interact());
  // An entry is the map number and the event. One entry after two calls shows that the second
  // started nothing.
  EXPECT_EQ(scripts->mapEvents, (std::vector<std::pair<int32_t, int32_t>>{{kMapStart, 5}}));
}

TEST_F(MapObjectTest, ABrokenPotDropsAnItemAndStartsTheHerosSwing) {
  // Set to something other than 0 so that the reset by the swing can be seen.
  hero().comboCounter = 2;
  auto pot = Place(At(6, 6, kMapObjBreakable));
  EXPECT_TRUE(pot->IsBlocking());
  EXPECT_EQ(Attr(6, 6) & kMark, kMark);
  EXPECT_TRUE(pot->Interact());
  EXPECT_EQ(pot->used, 1);
  EXPECT_FALSE(pot->IsBlocking());
  EXPECT_EQ(Attr(6, 6) & kMark, 0);
  EXPECT_EQ(hero().comboCounter, 0);
  EXPECT_EQ(hero().swings, 1);
  EXPECT_TRUE(Played(11));
  // An ASSERT, because the next line takes the first object of the layer. The drop is put on the
  // tile the pot stood on.
  ASSERT_EQ(objects->LayerSize(0), 1);
  const CDvObject* drop = objects->LayerObject(0, 0);
  EXPECT_EQ(drop->id.type, DvObjFieldItem);
  EXPECT_EQ(drop->tileX, 6);
  EXPECT_EQ(drop->tileY, 6);
  // Broken once.
  EXPECT_FALSE(pot->Interact());
  EXPECT_EQ(hero().swings, 1);
  EXPECT_EQ(objects->LayerSize(0), 1);
}

// Opening the sign holds the world, and closing its box is what lets the world go again, so the
// two have to stay paired.
TEST_F(MapObjectTest, TheSignpostShowsItsDestinationsAndHoldsTheWorldWhileUp) {
  auto sign = Place(At(3, 8, kMapObjSignpost, CDvMapObject::kSignAll));
  EXPECT_TRUE(sign->Interact());
  // After the title comes one line for each neighbour the map has. The start map has one to the
  // north and one to the west, so no other line appears.
  EXPECT_EQ(PopupText(), "!C!cFFFF00* Landmark *!N!cFFFFFFNorth:North Wood!N!cFFFFFFWest:West Lake!N");
  EXPECT_TRUE(state->IsWorldHeld());
  // Nothing more while a box is up.
  EXPECT_FALSE(sign->ShowSignpost(0));
  // The refused second call must not stack another box on the first.
  EXPECT_EQ(popups->PopupCount(), 1);
  CKsUIPopupUI* box = popups->GetTopPopup();
  ASSERT_NE(box, nullptr);
  // Puts the box straight into its open state, in which it takes the key, without running frames.
  box->opening = CKsUIPopupUI::kOpenAt;
  popups->PopupKey(KS_KEY_SELECT);
  EXPECT_EQ(popups->PopupCount(), 0);
  EXPECT_FALSE(state->IsWorldHeld());
}

// 0 to 3 name one direction, 4 all of them and 5 the town. Another number, a missing neighbour or
// a missing table row shows no box, and then the world must not be held either.
TEST_F(MapObjectTest, SignpostDirectionsNameOneWayAllFourOrTheTownAndNothingElse) {
  struct Case {
    int32_t map, directions;
    const char* lines;  // after the title; null: nothing shown
  };
  const Case cases[] = {
      {kMapStart, 0, "!cFFFFFFNorth:North Wood!N"},
      {kMapStart, 1, nullptr},  // no map to the east
      {kMapStart, 3, "!cFFFFFFWest:West Lake!N"},
      {kMapStart, 5, "!cFFFFFFHaven!N"},
      {kMapStart, 6, nullptr},
      {kMapStart, -1, nullptr},
      {kMapPastRows, 0, nullptr},  // the destination's row is past the table
      {kMapPastRows, 4, nullptr},
      {kMapPastRows, 5, nullptr},
      {40, 4, nullptr},  // the map's own row is missing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.map << " " << c.directions);
    // Setting the number is enough, as the sign looks its names up by the current map and needs no
    // map file.
    map->currentMap = static_cast<uint8_t>(c.map);
    // The box and the hold of the last case are removed first, since a sign shows nothing while a
    // box is up.
    popups->DeleteAllPopups();
    state->ReleaseWorld();
    // An object that was not placed will do: the text depends on the current map and the
    // direction, not on the object's record.
    EXPECT_EQ(CDvMapObject(kObjPlain).ShowSignpost(c.directions), c.lines != nullptr);
    EXPECT_EQ(state->IsWorldHeld(), c.lines != nullptr);
    EXPECT_EQ(PopupText(), c.lines ? std::string("!C!cFFFF00* Landmark *!N") + c.lines : "");
  }
  // A box that cannot open holds nothing.
  popups->DeleteAllPopups();
  state->ReleaseWorld();
  map->currentMap = kMapStart;
  // With the popups gone no box can open. If the world were held all the same, there would be no
  // box whose closing could release it.
  popups.reset();
  EXPECT_FALSE(CDvMapObject(kObjPlain).ShowSignpost(0));
  EXPECT_FALSE(state->IsWorldHeld());
}

// While held, the block's place is worked out from the hero's: it is kept one tile ahead of him in
// his direction. The mark moves from tile to tile with it, so the tiles behind become free.
TEST_F(MapObjectTest, APushedBlockGoesAheadOfTheHeroWithItsMarkAndStopsAtWallsAndEdges) {
  auto block = Place(At(6, 5, kMapObjPushable));
  hero().SetPixelPos(5 * 16, 5 * 16, true, true);
  // Interacting does not move the block; it makes it the object the hero holds.
  EXPECT_TRUE(block->Interact());
  EXPECT_EQ(hero().heldObject, block.get());
  hero().moveDirection = 1;
  struct Step {
    int heroX;
    bool moves;
    int blockX, tileX;
  };
  // The hero walks right from the middle of tile 5; the wall stands at (9, 5).
  const auto push = [&](const Step& s) {
    SCOPED_TRACE(s.heroX);
    // The hero's position is the middle of his body and the block's is its corner, so a block one
    // tile ahead lies at heroX - 8 + 16: a hero at 92 puts it at 100.
    hero().SetPixelPos(s.heroX, 88, true, false);
    EXPECT_EQ(block->PushBy(true, &hero()), s.moves);
    EXPECT_EQ(block->pixelX, s.blockX);
    EXPECT_EQ(block->pixelY, 80);
    EXPECT_EQ(block->tileX, s.tileX);
    // Exactly one tile of the row may carry the mark, the one the block counts as standing on.
    for (int x = 5; x <= 8; ++x) EXPECT_EQ(Attr(x, 5) & kMark, x == s.tileX ? kMark : 0) << x;
  };
  // The steps build on one another, and their order matters: the block goes from tile 6 to 7 at
  // the second and stays on 7 at the third.
  for (const Step& s : {Step{92, true, 100, 6}, Step{104, true, 112, 7}, Step{106, true, 114, 7}}) push(s);
  EXPECT_EQ(block->prevTileX, 6);
  // Let go, it sits on its tile again.
  EXPECT_TRUE(block->PushBy(false, &hero()));
  // Letting go moves it from 114 back to 7 * 16 = 112, so a resting block lies exactly on its
  // tile.
  EXPECT_EQ(block->pixelX, 112);
  // At 120 the block fills tile 8. One pixel more would put it at 129, reaching into the wall on
  // tile 9, so it stays at 128.
  for (const Step& s : {Step{120, true, 128, 8}, Step{121, false, 128, 8}}) push(s);
  EXPECT_EQ(block->prevTileX, 7);

  // Off the map's edges nothing moves.
  struct Edge {
    int blockX, blockY, direction;
  };
  // One block at each side of the map, pushed outwards.
  for (const Edge& e : {Edge{19, 3, 1}, Edge{0, 3, 3}, Edge{4, 0, 0}, Edge{4, 14, 2}}) {
    SCOPED_TRACE(testing::Message() << e.blockX << "," << e.blockY);
    auto edge = Place(At(e.blockX, e.blockY, kMapObjPushable));
    // Puts the hero on the tile behind the block, against the direction of the push.
    const int fromX = e.blockX - CDvObject::kStepX[e.direction], fromY = e.blockY - CDvObject::kStepY[e.direction];
    hero().SetPixelPos(fromX * 16, fromY * 16, true, true);
    hero().moveDirection = static_cast<uint8_t>(e.direction);
    // Moves the hero one pixel towards the block, so that there is a movement to follow and the
    // refusal comes from the edge.
    hero().SetPixelPos(hero().pixelX + CDvObject::kStepX[e.direction], hero().pixelY + CDvObject::kStepY[e.direction],
                       true, false);
    EXPECT_FALSE(edge->PushBy(true, &hero()));
    EXPECT_EQ(edge->pixelX, e.blockX * 16);
    EXPECT_EQ(edge->pixelY, e.blockY * 16);
  }
}

// Drawing enters objects in the grid, and a block finds its switch through that grid. Both stand
// on the same tile, so neither may push the other out of it, in either order.
TEST_F(MapObjectTest, ABlockPressesTheSwitchUnderItWhicheverIsDrawnFirst) {
  auto floorSwitch = Place(At(7, 7, kMapObjSwitch, 4));
  auto block = Place(At(7, 7, kMapObjPushable));
  auto alone = Place(At(8, 8, kMapObjPushable));
  for (bool switchFirst : {true, false}) {
    SCOPED_TRACE(switchFirst);
    // Emptied for each round, or entries from the first order would help the second to pass.
    objects->ClearGrid();
    floorSwitch->used = 0;
    // Bursts of the first round still count, so the check is made against the number before the
    // press.
    const int32_t emitters = particles->EmitterCount();
    if (switchFirst) floorSwitch->DrawAt(0, 0);
    block->DrawAt(0, 0);
    if (!switchFirst) floorSwitch->DrawAt(0, 0);
    alone->DrawAt(0, 0);
    // The number is compared with the switch's parameter, here 4. The answer is false just while a
    // switch with that number is not pressed; one with another number does not object.
    EXPECT_FALSE(floorSwitch->CheckSwitch(4));
    EXPECT_TRUE(floorSwitch->CheckSwitch(5));
    EXPECT_EQ(block->PressSwitchBelow(), floorSwitch.get());
    EXPECT_EQ(floorSwitch->used, 1);
    EXPECT_TRUE(floorSwitch->CheckSwitch(4));
    EXPECT_TRUE(Played(23));
    EXPECT_EQ(particles->EmitterCount(), emitters + 1);
    // Pressed already: no second burst.
    block->PressSwitchBelow();
    EXPECT_EQ(particles->EmitterCount(), emitters + 1);
  }
  // Nothing lies under the lone block, and a switch does not find itself.
  EXPECT_EQ(alone->PressSwitchBelow(), nullptr);
  EXPECT_EQ(floorSwitch->PressSwitchBelow(), nullptr);
}

// The burst and sound 23 depend on the kind and the parameter together: a switch has them even
// with parameter 0, a door only with a key, and a chest not even with an item.
TEST_F(MapObjectTest, PressingASwitchOrAKeyedDoorShowsABurstAndASound) {
  struct Case {
    int32_t kind;
    int64_t parameter;
    bool burst;
  };
  // Those without a burst first: no sound 23 has played before them.
  for (const Case& c : {Case{kMapObjDoor, 0, false}, Case{kMapObjChest, kItemGem, false}, Case{kMapObjSwitch, 0, true},
                        Case{kMapObjDoor, kItemGem, true}}) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.parameter);
    auto o = Place(At(2, 12, c.kind, c.parameter));
    // The emitters of the case before are removed, so the count is that of this press.
    particles->RemoveAll();
    o->SetPressed(true);
    EXPECT_EQ(o->used, 1);
    EXPECT_EQ(particles->EmitterCount(), c.burst ? 1 : 0);
    EXPECT_EQ(Played(23), c.burst);
    // Released: nothing shown.
    o->SetPressed(false);
    // Releasing resets the use but adds no emitter, so the number stays as it was after the press.
    EXPECT_EQ(o->used, 0);
    EXPECT_EQ(particles->EmitterCount(), c.burst ? 1 : 0);
  }
}

TEST_F(MapObjectTest, BlockingFollowsTheKindItsUseAndVisibility) {
  struct Case {
    int32_t kind;
    uint8_t used, visible;
    bool blocks;
  };
  // Using a door or pot frees its tile; a used chest or trigger goes on blocking. An object that
  // is not visible does not block whatever its kind, and neither do the unknown kinds 10 and -1.
  const Case cases[] = {
      {kMapObjPlain, 0, 1, true},     {kMapObjDecoration, 0, 1, false}, {kMapObjDoor, 0, 1, true},
      {kMapObjDoor, 1, 1, false},     {kMapObjChest, 1, 1, true},       {kMapObjBreakable, 0, 1, true},
      {kMapObjBreakable, 1, 1, false}, {kMapObjPushable, 0, 1, true},   {kMapObjKeptChest, 1, 1, true},
      {kMapObjTrigger, 1, 1, true},   {kMapObjSignpost, 0, 1, true},    {kMapObjSwitch, 0, 1, false},
      {kMapObjChest, 0, 0, false},    {10, 0, 1, false},                {-1, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " used " << int{c.used} << " visible " << int{c.visible});
    // The fields are set by hand without placing the object, so the answer can come from them
    // alone and not from a tile mark.
    CDvMapObject o(kObjPlain);
    o.kind = c.kind;
    o.used = c.used;
    o.visible = c.visible;
    EXPECT_EQ(o.IsBlocking(), c.blocks);
  }
}

TEST_F(MapObjectTest, OnlyKindsTwoToEightMarkTheirTileAndOnlyKnownKindsFromOneMarkTheGrid) {
  objects->ClearGrid();
  // Starts one below and ends one above the known kinds, 0 to 9.
  for (int kind = -1; kind <= 10; ++kind) {
    SCOPED_TRACE(kind);
    // Gives each kind a column of its own, from 1 to 12, so a mark left by one cannot be taken for
    // that of the next.
    const int x = kind + 2;
    auto o = Place(At(x, 10, kind));
    // The tile mark is set on placing, while the grid entry below is made on drawing and takes in
    // kinds 1 and 9 as well.
    EXPECT_EQ(Attr(x, 10) & kMark, kind >= 2 && kind <= 8 ? kMark : 0);
    o->DrawAt(0, 0);
    EXPECT_EQ(objects->GetObjectAtTile(x, 10), kind >= 1 && kind <= 9 ? o.get() : nullptr);
    // Decorations, plain objects, switches and unknown kinds answer nothing.
    if (kind < 2 || kind == kMapObjSwitch || kind > 9) {
      EXPECT_FALSE(o->Interact());
    }
  }
  // The unknown kinds were logged; nothing shut down.
  EXPECT_TRUE(Asserted());
}

TEST_F(MapObjectTest, LightComesFromRecordValuesBelow24) {
  struct Case {
    int64_t shadow;
    uint8_t level;
  };
  // The level is 24 minus the record's shadow value for 1 to 23, so 1 gives 23 and 23 gives 1. The
  // value 0, and those from 24 up, give no light.
  for (const Case& c : {Case{0, 0}, Case{1, 23}, Case{23, 1}, Case{24, 0}, Case{200, 0}}) {
    SCOPED_TRACE(c.shadow);
    MapObject r = At(2, 2, kMapObjPlain);
    r.shadow = c.shadow;
    EXPECT_EQ(Place(r)->lightLevel, c.level);
  }
}

// A bad record still yields an object. Callers get one that is inactive, invisible or without a
// sprite, and not a null pointer.
TEST_F(MapObjectTest, RecordsTheGameRefusesLeaveNoSpriteNoMarkAndNoWorldObject) {
  MapObject unknownSprite = At(2, 2, kMapObjChest);
  // Ids count from 0, so the count itself is the first id that does not exist.
  unknownSprite.id = DvMapObjectRecord::kIdCount;
  auto a = Place(unknownSprite);
  EXPECT_EQ(a->resource, nullptr);
  EXPECT_TRUE(Asserted());

  // Column kMapWidth is the first one past the right edge.
  auto offMap = Place(At(kMapWidth, 3, kMapObjChest));
  EXPECT_FALSE(offMap->active);
  EXPECT_FALSE(offMap->visible);
  EXPECT_FALSE(offMap->IsBlocking());

  MapObject hidden = At(3, 3, kMapObjChest);
  hidden.hidden = 1;
  auto h = Place(hidden);
  EXPECT_FALSE(h->active);
  EXPECT_FALSE(h->visible);
  EXPECT_FALSE(h->IsBlocking());
  // A hidden chest must leave no mark, or the hero would run into something he cannot see.
  EXPECT_EQ(Attr(3, 3) & kMark, 0);

  // An action the sprite set lacks is logged and kept; the next one counts from it.
  MapObject pastActions = At(4, 3, kMapObjDoor);
  pastActions.action = 5;
  auto p = Place(pastActions);
  EXPECT_EQ(p->action, 5);
  // The door works in spite of its odd picture: opening it adds one to the action, 5 + 1 = 6, and
  // does not set a fixed number.
  EXPECT_TRUE(p->Interact());
  EXPECT_EQ(p->action, 6);
}

TEST_F(MapObjectTest, AnAnimationOfSeveralFramesStartsAtARandomOne) {
  std::set<int> frames;
  // Twenty seeds are tried because the frame is drawn while the object is placed, and a single
  // seed could not show that it varies.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SetRandomSeed(seed);
    MapObject r = At(2, 2, kMapObjDecoration);
    r.id = kObjLamp;
    frames.insert(Place(r)->GetAnimFrame());
  }
  // A set keeps each frame once, so its size is the number of different starting frames. The
  // lamp's frames are 0 to 3.
  EXPECT_GT(frames.size(), 1u);
  for (int f : frames) EXPECT_LT(f, 4);
}

TEST_F(MapObjectTest, TheNightLampOfATownIsNotDrawnByDay) {
  MapObject r = At(2, 2, kMapObjDecoration);
  r.id = kLampRow;
  auto lamp = Place(r);
  struct Case {
    int32_t map, minute;
    bool drawn;
  };
  // The start map at the same early hour as the first case shows that the hour alone does not hide
  // the lamp; the map has to be a town as well.
  for (const Case& c : {Case{kMapTown, 6 * 60, false}, Case{kMapTown, 22 * 60, true}, Case{kMapStart, 6 * 60, true}}) {
    SCOPED_TRACE(testing::Message() << c.map << " " << c.minute);
    map->currentMap = static_cast<uint8_t>(c.map);
    // The clock goes forward in steps of ten minutes, so an earlier time is reached by way of the
    // next day. From 22:00 to 6:00 it is (360 - 1320 + 1440) % 1440 = 480 minutes, or 48 steps.
    // Adding the day keeps the difference from being negative.
    time->Advance((c.minute - time->Minute() + CDvTimeMgr::kMinutesPerDay) % CDvTimeMgr::kMinutesPerDay / 10);
    // Emptied so that what is found afterwards comes from this one draw.
    blits.clear();
    objects->ClearGrid();
    lamp->DrawAt(40, 50);
    EXPECT_EQ(!blits.empty(), c.drawn);
    // Marked all the same.
    EXPECT_EQ(objects->GetObjectAtTile(2, 2), lamp.get());
  }
}

}  // namespace
}  // namespace wipi::mapobj

/*
 * Exercises the object manager by building small scenes and checking what one call leaves behind.
 * A test makes objects through the manager's create calls or the fixture's Add, sets their fields
 * directly, runs a call such as Update, DrawLayer or ApplyAttack, and compares the layers, the
 * tile grid and the links between objects. The order of calls matters: creation puts an object in
 * a layer, MarkObjectOnGrid makes it findable by tile, and Kill or RemoveEffect merely ends it
 * until the next Update frees it. Where a test hands the manager a hero from its own stack, it
 * takes him back with SetPlayer(nullptr).
 */
#include "CDvAfterBlur.h"
#include "CDvEffectObject.h"
#include "CDvFairyObject.h"
#include "CDvItemMgr.h"
#include "CDvLineEffect.h"
#include "CDvMapObject.h"
#include "CDvNPC.h"
#include "DvMapNpcRecord.h"
#include "DvMapObjectRecord.h"
#include "KsAssert.h"
#include "ObjectMgrFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace wipi::objmgr {
namespace {

// Fills an NPC record, the rest zeroed. The flag's sign and value choose what is made: 1 gives an
// NPC, 0 or a negative word a monster or boss. The row is checked against the NPC table or the
// character table accordingly. Tiles are stored in 8 bits, so a coordinate above 255 would wrap.
DvMapNpcRecord NpcRecord(int sprite, int x, int y, int32_t flag, int row) {
  DvMapNpcRecord r{};
  r.sprite = static_cast<uint16_t>(sprite);
  r.tileX = static_cast<uint8_t>(x);
  r.tileY = static_cast<uint8_t>(y);
  r.npcFlag = static_cast<uint32_t>(flag);
  r.charId = static_cast<uint16_t>(row);
  return r;
}

// The parameter stays 0 here; tests that match switches by id set it on the returned record before
// creating the object.
DvMapObjectRecord ObjectRecord(int id, int x, int y, int kind) {
  DvMapObjectRecord r{};
  r.id = static_cast<uint16_t>(id);
  r.tileX = static_cast<uint8_t>(x);
  r.tileY = static_cast<uint8_t>(y);
  r.kind = kind;
  return r;
}

// Packs the word FindObject takes. The lookups below pass type 0xFF and still find heroes, fairies
// and NPCs, so layer and uid decide the match, not the type.
uint32_t Id(uint8_t type, uint8_t layer, uint16_t uid) { return DvObjectId{type, layer, uid}.Word(); }

// Sets an effect that is already over, a killed beam and an item with life left beside a monster
// without HP, then runs one update. The first two must go; the item and the monster must stay and
// get their step.
TEST_F(ObjectMgrTest, UpdateDeletesFinishedEffectsAndItemsAndKeepsTheDeadMonster) {
  // No sprite set loads here: the effect is over as soon as it is made.
  CDvObject* effect = objects->CreateEffect(8, 8, CDvEffectObject::kSetBattle, 0, 0, 0, false, -1);
  // Length 100 at speed 10 gives this beam 10 frames, so without the Kill below it would outlive
  // the update.
  CDvObject* line = objects->CreateLineEffect(8, 8, 0, 100, 10, 1, 0xFFFFFF, 0);
  CDvObject* item = objects->CreateFieldItem(3, 3, 552, 0);
  ASSERT_TRUE(effect && line && item);
  ASSERT_FALSE(effect->IsAlive());
  line->Kill();
  item->life = 200;
  CDvPlayer* hero = objects->CreatePlayer(5, 5, 0);
  CDvFairyObject* fairy = objects->CreateFairy(80, 80);
  Figure* monster = Add(1, 7, 7);
  ASSERT_TRUE(hero && fairy && monster);
  // Zero HP does not end a monster as zero life ends an effect: it keeps its place in the layer
  // and is still stepped once, which the steps count checks.
  monster->hp = 0;

  objects->Update();

  EXPECT_EQ(Layer(0), std::vector<CDvObject*>{item});
  EXPECT_EQ(item->life, 199);
  EXPECT_EQ(Layer(1), (std::vector<CDvObject*>{hero, fairy, monster}));
  EXPECT_EQ(monster->steps, 1);
}

// Puts two objects that end in this update directly before one that survives. A walk that removes
// an entry and then moves on regardless would jump over the neighbour, and its life would stay 5.
TEST_F(ObjectMgrTest, AnItemWhoseLifeRunsOutGoesInTheSameUpdateAndNoneIsSkipped) {
  CDvObject* last = objects->CreateFieldItem(3, 3, 552, 0);
  CDvObject* dead = objects->CreateLineEffect(0, 0, 0, 10, 10, 1, 0, 0);
  CDvObject* next = objects->CreateFieldItem(4, 3, 552, 0);
  ASSERT_TRUE(last && dead && next);
  // Life 1 falls to 0 during the update itself, so the item must be deleted after its step in the
  // same call, not one frame later.
  last->life = 1;
  dead->Kill();
  next->life = 5;

  objects->Update();

  EXPECT_EQ(Layer(0), std::vector<CDvObject*>{next});
  EXPECT_EQ(next->life, 4);
  EXPECT_EQ(objects->FindFieldItemAt(3, 3), nullptr);
  EXPECT_EQ(objects->FindFieldItemAt(4, 3), next);
}

// Calls RemoveEffect from inside a figure's step, while Update is walking the very layer that
// holds the effect. Freeing it there would change the list under the walk, so it may only be ended
// and hidden until the walk is done.
TEST_F(ObjectMgrTest, AnEffectRemovedInsideAStepIsFreedByTheUpdateAfterTheWalk) {
  Figure* caster = Add(1, 2, 2);
  auto* mark = static_cast<CDvEffectObject*>(
      objects->CreateEffectOnObject(caster, 0, 0, 0, CDvEffectObject::kSetStatus, 0, 1, true, 50, 0));
  ASSERT_NE(mark, nullptr);
  mark->life = 50;  // alive although its set did not load
  // The slot number is what RemoveEffect matches, together with the owner.
  mark->statusSlot = 3;
  // Stands behind the mark in the layer, so a walk upset by the removal would miss it or step it
  // twice; its steps must end at exactly 1.
  Figure* after = Add(1, 4, 4);
  bool stillThere = false;
  // Runs in the middle of Update's walk. It records what the layer looks like at that moment,
  // since afterwards the mark is freed and must not be read.
  caster->step = [&] {
    EXPECT_TRUE(objects->RemoveEffect(caster, 3));
    // Hidden and over, but not freed while the layer is walked.
    const std::vector<CDvObject*> layer = Layer(1);
    stillThere = std::find(layer.begin(), layer.end(), mark) != layer.end() && !mark->visible && !mark->IsAlive();
    // The mark is still in the layer but already over, so a second removal finds nothing to end.
    EXPECT_FALSE(objects->RemoveEffect(caster, 3));
  };

  objects->Update();

  EXPECT_TRUE(stillThere);
  EXPECT_EQ(Layer(1), (std::vector<CDvObject*>{caster, after}));
  EXPECT_EQ(after->steps, 1);
}

// Drawing sorts the layer's own list, so Layer(1) shows the result afterwards. The keys are
// pixelY, then pixelX, with the hero put behind the others that share his row.
TEST_F(ObjectMgrTest, LayerOneIsDrawnByRowThenColumnWithTheHeroLastOnItsRow) {
  Figure* a = Add(1, 0, 0);
  CDvPlayer* hero = objects->CreatePlayer(1, 2, 0);
  Figure* b = Add(1, 0, 0);
  Figure* c = Add(1, 0, 0);
  ASSERT_TRUE(a && hero && b && c);
  auto place = [](CDvObject* o, int x, int y) {
    o->pixelX = static_cast<int16_t>(x);
    o->pixelY = static_cast<int16_t>(y);
  };
  // c has the smallest y (39) and comes first. On row 40 b (x 10) precedes a (x 30); by x alone
  // the hero at 20 would fall between them, yet he is drawn last.
  place(a, 30, 40);
  place(hero, 20, 40);
  place(b, 10, 40);
  place(c, 50, 39);

  objects->DrawLayer(1);

  EXPECT_EQ(Layer(1), (std::vector<CDvObject*>{c, b, a, hero}));
  // The hero's place at the end of his row must not cost him his real position.
  EXPECT_EQ(hero->pixelY, 40);
}

// Compares the tiles of each shape with a hand-written set, for a one-tile attacker and for one
// three tiles wide, both standing at (10, 10).
TEST_F(ObjectMgrTest, AttackShapesCoverTheirTiles) {
  Figure* small = Add(1, 10, 10, DvObjHero, kRowSmall);
  Figure* big = Add(1, 10, 10, DvObjHero, kRowBig);
  ASSERT_TRUE(small && big);
  // Rect takes inclusive corners, hence the columns and rows less one.
  const TileSet screen = Rect(0, 0, objects->GridColumns() - 1, objects->GridRows() - 1);
  struct Case {
    int shape;
    Figure* attacker;
    int direction;
    TileSet tiles;
  };
  // Directions run 0 up, 1 right, 2 down, 3 left, with y growing downwards. Shape 2 shows the
  // turning: facing up it takes the tile ahead (10, 9) and both sides, facing right (11, 10) with
  // the tiles above and below. For the big attacker shape 31 adds one tile ahead and on either
  // side of the body but none behind: facing up that is columns 8 to 12 and rows 9 to 11, facing
  // right columns 9 to 12 and rows 9 to 12.
  const Case cases[] = {
      {2, small, 0, {{10, 9}, {9, 10}, {11, 10}}},
      {3, small, 0, {{10, 9}, {9, 9}, {11, 9}, {10, 8}}},
      {4, small, 0, {{10, 9}, {9, 9}, {11, 9}, {10, 8}, {10, 7}}},
      {2, small, 1, {{11, 10}, {10, 9}, {10, 11}}},
      {3, small, 2, {{10, 11}, {9, 11}, {11, 11}, {10, 12}}},
      {14, small, 0, Rect(8, 3, 12, 9)},
      {13, small, 0, Rect(8, 4, 12, 9)},
      {5, small, 3, {{9, 10}}},
      {15, small, 0, {{10, 9}, {9, 10}, {10, 10}, {11, 10}, {10, 11}}},
      {21, small, 0, Rect(9, 9, 11, 11)},
      // Size class 2: three tiles wide, two high, from (9, 10) to (11, 11).
      {20, big, 0, Rect(9, 10, 11, 11)},
      {31, big, 0, Rect(8, 9, 12, 11)},
      {31, big, 1, Rect(9, 9, 12, 12)},
      {2, big, 0, {{9, 9}, {10, 9}, {11, 9}, {8, 10}, {12, 10}, {9, 10}, {10, 10}, {11, 10}}},
      {47, small, 0, screen},
      {48, big, 2, screen},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Area(c.shape, *c.attacker, c.direction), c.tiles) << "shape " << c.shape << " facing " << c.direction;
  }
}

// Places the attacker in the map's top left corner, where shapes run off the edge. Facing up,
// shape 14 covers the rows from 7 to 1 above the attacker, here -7 to -1, so nothing is left of
// it; shape 25 keeps the part from tile 0 on.
TEST_F(ObjectMgrTest, AreasNeverReachNegativeTilesAndTheReachTableBoundsThem) {
  Figure* corner = Add(1, 0, 0, DvObjHero);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(Area(25, *corner, 0), Rect(0, 0, 5, 5));
  EXPECT_TRUE(Area(14, *corner, 0).empty());
  // Shape 13 reaches 6 tiles ahead, 14 reaches 7; outside the shapes nothing.
  EXPECT_EQ(CDvObjectMgr::ShapeReach(13), 6);
  EXPECT_EQ(CDvObjectMgr::ShapeReach(14), 7);
  EXPECT_EQ(CDvObjectMgr::ShapeReach(1), 4);
  EXPECT_EQ(CDvObjectMgr::ShapeReach(46), 20);
  // A reach of 0 does not mean an empty area: shape 48 covers the whole grid. The numbers -1 and
  // 49 lie just outside the table of 0 to 48 and give 0 as well.
  EXPECT_EQ(CDvObjectMgr::ShapeReach(48), 0);
  EXPECT_EQ(CDvObjectMgr::ShapeReach(-1), 0);
  EXPECT_EQ(CDvObjectMgr::ShapeReach(49), 0);
}

// The size class comes from the figure's table row. Too large a class is treated as 2, which gives
// the three by two body of the big figure; a negative one as 0, a single tile.
TEST_F(ObjectMgrTest, SizeClassesOutsideZeroToTwoAreClamped) {
  Figure* huge = Add(1, 10, 10, DvObjHero, kRowHuge);
  Figure* odd = Add(1, 10, 10, DvObjHero, kRowNegative);
  ASSERT_TRUE(huge && odd);
  EXPECT_EQ(Area(20, *huge, 0), Rect(9, 10, 11, 11));
  EXPECT_EQ(Area(20, *odd, 0), (TileSet{{10, 10}}));
}

// An aimed shape stores the hero's tile in the attacker at its first use, and later aimed shapes
// of that attacker read it from there, even when the shape number differs.
TEST_F(ObjectMgrTest, AimedShapesKeepTheHerosTileOfTheirFirstUse) {
  CDvPlayer* hero = objects->CreatePlayer(3, 4, 0);
  Figure* boss = Add(1, 10, 10);
  ASSERT_TRUE(hero && boss);
  EXPECT_EQ(Area(41, *boss, 0), (TileSet{{3, 4}}));
  // The hero moves away, but shape 42 still lies around the remembered (3, 4): columns 2 to 4,
  // rows 3 to 5.
  hero->SetTile(6, 6, true);
  EXPECT_EQ(Area(42, *boss, 0), Rect(2, 3, 4, 5));
  // -1 in both fields means nothing is remembered, so the next aimed shape takes the hero's
  // present tile.
  boss->rememberedTargetX = boss->rememberedTargetY = -1;
  EXPECT_EQ(Area(41, *boss, 0), (TileSet{{6, 6}}));
}

// Sets one hero among two living monsters, a dead one and an NPC, then attacks from different
// sides with shapes that cover several of them. The side of the attacker, not just the area,
// decides who is taken.
TEST_F(ObjectMgrTest, TargetsDependOnWhoAttacks) {
  CDvPlayer* hero = objects->CreatePlayer(10, 9, 0);
  ASSERT_NE(hero, nullptr);
  hero->hp = 10;
  hero->direction = 2;
  Figure* monster = Add(1, 10, 10);
  Figure* second = Add(1, 11, 10);
  Figure* dead = Add(1, 9, 10);
  Figure* npc = Add(1, 11, 8, DvObjNPC);
  ASSERT_TRUE(monster && second && dead && npc);
  dead->hp = 0;
  // ApplyAttack is tried on a marked grid; the objects have not been drawn, so they are marked by
  // hand first.
  for (CDvObject* o : Layer(1)) objects->MarkObjectOnGrid(o);

  // A monster takes only the hero, with any shape, also shape 1 from afar.
  EXPECT_EQ(objects->ApplyAttack(2, monster, 0, false), 1);
  EXPECT_TRUE(monster->IsTarget(hero));
  EXPECT_EQ(objects->ApplyAttack(1, npc, 0, false), 0);
  // The hero is at (10, 9), up and to the left of this monster, which faces down: shape 1 takes
  // him without regard to the facing.
  EXPECT_EQ(objects->ApplyAttack(1, second, 2, false), 1);
  // The square around (11, 10) holds both the hero at (10, 9) and the other monster at (10, 10);
  // the count of 1 shows that monsters do not take each other.
  EXPECT_EQ(objects->ApplyAttack(21, second, 0, false), 1);
  EXPECT_FALSE(second->IsTarget(monster));
  // The hero takes living monsters, never NPCs; the list is cleared first.
  EXPECT_EQ(objects->ApplyAttack(21, hero, 2, false), 2);
  EXPECT_TRUE(hero->IsTarget(monster) && hero->IsTarget(second));
  EXPECT_FALSE(hero->IsTarget(dead) || hero->IsTarget(npc));
  // With the last argument true the same square yields a single target. CountTargets then gives 1,
  // not 3, because the list of the attack before was emptied.
  EXPECT_EQ(objects->ApplyAttack(21, hero, 2, true), 1);
  EXPECT_EQ(hero->CountTargets(), 1);
  // Shape 0 is the attacker itself, which neither side takes.
  EXPECT_EQ(objects->ApplyAttack(0, hero, 2, false), 0);
}

// Tries the numbers on either side of the valid range 0 to 48, and a null attacker. Each call
// asserts but still returns 0, so the assert itself is seen through the log file it leaves in the
// data directory.
TEST_F(ObjectMgrTest, AShapeOutsideTheTableOrNoAttackerIsAssertedAndHitsNothing) {
  Figure* hero = Add(1, 10, 10, DvObjHero);
  ASSERT_NE(hero, nullptr);
  expectDown = true;
  EXPECT_EQ(objects->ApplyAttack(-1, hero, 0, false), 0);
  EXPECT_EQ(objects->ApplyAttack(49, hero, 0, false), 0);
  EXPECT_EQ(objects->ApplyAttack(3, nullptr, 0, false), 0);
  EXPECT_TRUE(std::filesystem::exists(DataDir() / kKsAssertLogName));
}

// Marks pairs of objects on the same cell and checks which one the cell names as its occupant,
// while its type bits collect both.
TEST_F(ObjectMgrTest, TheGridKeepsSwitchesAndTheHeroAndIgnoresTilesOffTheScreen) {
  CDvPlayer* hero = objects->CreatePlayer(4, 4, 0);
  Figure* monster = Add(1, 6, 6);
  auto* floorSwitch = static_cast<CDvMapObject*>(objects->CreateMapObject(1, ObjectRecord(1, 2, 2, kMapObjSwitch)));
  auto* block = static_cast<CDvMapObject*>(objects->CreateMapObject(1, ObjectRecord(1, 2, 2, kMapObjPushable)));
  auto* pot = static_cast<CDvMapObject*>(objects->CreateMapObject(1, ObjectRecord(1, 4, 4, kMapObjBreakable)));
  auto* plant = static_cast<CDvMapObject*>(objects->CreateMapObject(1, ObjectRecord(1, 6, 6, kMapObjDecoration)));
  CDvObject* item = objects->CreateFieldItem(8, 8, 552, 0);
  ASSERT_TRUE(hero && monster && floorSwitch && block && pot && plant && item);
  floorSwitch->kind = kMapObjSwitch;
  block->kind = kMapObjPushable;
  pot->kind = kMapObjBreakable;
  plant->kind = kMapObjDecoration;
  // The order of marking is part of the case: the switch comes before the block, the hero before
  // the pot and the monster before the plant, so each second object has the chance to replace the
  // first.
  for (CDvObject* o : {static_cast<CDvObject*>(hero), static_cast<CDvObject*>(monster),
                       static_cast<CDvObject*>(floorSwitch), static_cast<CDvObject*>(block),
                       static_cast<CDvObject*>(pot), static_cast<CDvObject*>(plant), item}) {
    objects->MarkObjectOnGrid(o);
  }
  // A block drawn over a switch leaves the switch the occupant; a pot takes the hero's cell, a
  // decoration never a monster's.
  EXPECT_EQ(objects->GetSwitchAt(2, 2), floorSwitch);
  EXPECT_EQ(objects->GetObjectAtTile(4, 4), pot);
  EXPECT_EQ(objects->GetObjectAtTile(6, 6), monster);
  EXPECT_EQ(objects->GetSwitchAt(6, 6), nullptr);
  // Cells OR the type numbers: 5 finds an item, and also a map object (4) over a monster (2).
  EXPECT_TRUE(objects->TestTileFlags(8, 8, DvObjFieldItem));
  // The monster and the plant leave 2 | 4 = 6 in the cell, and 6 & 5 = 4 is not zero. A hit for
  // the item type therefore does not prove that an item lies there; the occupant has to be looked
  // at.
  EXPECT_TRUE(objects->TestTileFlags(6, 6, DvObjFieldItem));
  // The item's 5 shares no bit with 2, and an unmarked cell fails even with all bits asked for.
  EXPECT_FALSE(objects->TestTileFlags(8, 8, 2));
  EXPECT_FALSE(objects->TestTileFlags(9, 9, 0xFFFFFFFF));
  // Off the screen nothing is marked or found.
  Figure* far = Add(1, 200, 100);
  ASSERT_NE(far, nullptr);
  objects->MarkObjectOnGrid(far);
  EXPECT_EQ(objects->GetObjectAtTile(200, 100), nullptr);
  // One tile past each of the four edges: Cell must return null there instead of an address
  // outside the grid.
  for (const Tile& t : std::vector<Tile>{{-1, 0}, {0, -1}, {objects->GridColumns(), 0}, {0, objects->GridRows()}}) {
    EXPECT_EQ(objects->Cell(t.first, t.second), nullptr);
    EXPECT_FALSE(objects->TestTileFlags(t.first, t.second, 0xFFFFFFFF));
  }
  objects->ClearGrid();
  EXPECT_EQ(objects->GetObjectAtTile(2, 2), nullptr);
  EXPECT_FALSE(objects->TestTileFlags(8, 8, DvObjFieldItem));
}

// Checks the uids that map scripts rely on. They follow the order of creation within layer 1, so
// the hero, the fairy, the map objects and the NPCs must be made in that sequence.
TEST_F(ObjectMgrTest, TheHeroIsUidZeroOutsideAnyLayerAndLayerOneKeepsTheScriptsOrder) {
  CDvPlayer kept(0);
  objects->SetPlayer(&kept);
  // This hero was never put in a layer, and layer 2 is asked for, yet uid 0 finds him.
  EXPECT_EQ(objects->FindObject(Id(0xFF, 2, 0)), &kept);
  // The manager must drop the local hero before CreatePlayer makes the one that stands in layer 1.
  objects->SetPlayer(nullptr);

  CDvPlayer* hero = objects->CreatePlayer(1, 1, 0);
  CDvFairyObject* fairy = objects->CreateFairy(10, 10);
  CDvObject* door = objects->CreateMapObject(1, ObjectRecord(3, 2, 2, kMapObjDoor));
  CDvObject* chest = objects->CreateMapObject(1, ObjectRecord(4, 3, 2, kMapObjChest));
  CDvObject* first = objects->CreateNpcFromRecord(NpcRecord(5, 6, 6, 1, kNpcTalker));
  CDvObject* second = objects->CreateNpcFromRecord(NpcRecord(5, 8, 6, 1, kNpcWarp));
  ASSERT_TRUE(hero && fairy && door && chest && first && second);
  EXPECT_EQ(objects->GetFairy(), fairy);
  EXPECT_EQ(fairy->tableRow, CDvObjectMgr::kFairyRow);
  EXPECT_EQ(fairy->owner, hero);
  // NPC n of the map is uid M + n + 1 with M = 2 map objects.
  const int m = 2;
  // The hero is 0, the fairy 1, the door 2 and the chest 3, which leaves 4 and 5 for the two NPCs.
  EXPECT_EQ(objects->FindObject(Id(0xFF, 1, 1)), fairy);
  EXPECT_EQ(objects->FindObject(Id(0xFF, 1, m + 1 + 1)), first);
  EXPECT_EQ(objects->FindObject(Id(0xFF, 1, m + 2 + 1)), second);
  EXPECT_EQ(objects->FindObject(Id(0xFF, 1, 99)), nullptr);
  // Layers of 3 or more hold nothing.
  EXPECT_EQ(objects->FindObject(Id(0xFF, 3, 2)), nullptr);
  EXPECT_EQ(objects->GetTypeCount(DvObjHero), 3);
  EXPECT_EQ(objects->GetTypeCount(DvObjMapObject), 2);
  // Both NPCs share sprite 5, so the table row must tell the warp NPC apart.
  EXPECT_EQ(static_cast<CDvObject*>(objects->FindWarpNpc()), second);
}

// Covers the calls that walk several objects: counting living monsters, switching a type on and
// off, testing the switches of one id, and ending status marks.
TEST_F(ObjectMgrTest, GroupOperationsReachEveryObjectOfTheirKind) {
  Figure* slime = Add(1, 2, 2);
  Figure* wolf = Add(1, 4, 2);
  Figure* corpse = Add(1, 6, 2);
  Figure* boss = Add(1, 8, 2, DvObjBoss);
  Figure* elsewhere = Add(2, 10, 2);
  ASSERT_TRUE(slime && wolf && corpse && boss && elsewhere);
  corpse->hp = 0;
  // Living monsters of layer 1 only; bosses are not counted.
  EXPECT_EQ(objects->CountLiveMobs(), 2);
  // Unlike the count, this reaches the corpse and the monster on layer 2. It also takes their mark
  // off the map's tile attributes, so hidden monsters no longer occupy their tiles. The boss has a
  // type of its own and is left alone.
  objects->ForEachOfType(DvObjMonster, false);
  for (Figure* f : {slime, wolf, corpse, elsewhere}) {
    EXPECT_FALSE(f->active || f->visible);
    EXPECT_EQ(map->GetTileAttr(f->tileX, f->tileY, 0) & CDvObject::kObjectMark, 0);
  }
  EXPECT_TRUE(boss->active && boss->visible);
  objects->ForEachOfType(DvObjMonster, true);
  for (Figure* f : {slime, wolf, corpse, elsewhere}) {
    EXPECT_TRUE(f->active && f->visible);
    EXPECT_NE(map->GetTileAttr(f->tileX, f->tileY, 0) & CDvObject::kObjectMark, 0);
  }

  // Every switch of an id must be pressed; other ids and kinds do not count.
  DvMapObjectRecord plate = ObjectRecord(1, 3, 8, kMapObjSwitch);
  // The parameter is the id AllMapObjectsMatch looks for. Two switches of id 7 lie on different
  // layers, so the search must cross layers.
  plate.parameter = 7;
  auto* first = static_cast<CDvMapObject*>(objects->CreateMapObject(0, plate));
  plate.tileX = 5;
  auto* second = static_cast<CDvMapObject*>(objects->CreateMapObject(2, plate));
  plate.parameter = 8;
  plate.tileX = 7;
  ASSERT_NE(objects->CreateMapObject(0, plate), nullptr);
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(objects->AllMapObjectsMatch(7));
  first->SetPressed(true);
  EXPECT_FALSE(objects->AllMapObjectsMatch(7));
  second->SetPressed(true);
  EXPECT_TRUE(objects->AllMapObjectsMatch(7));
  EXPECT_FALSE(objects->AllMapObjectsMatch(8));
  // No switch has id 9, and that counts as a match. A caller that needs at least one switch has to
  // check for it separately.
  EXPECT_TRUE(objects->AllMapObjectsMatch(9));

  // A status mark of any owner, or of the one named.
  auto mark = [&](Figure* owner, int slot) {
    auto* e = static_cast<CDvEffectObject*>(
        objects->CreateEffectOnObject(owner, 0, 0, 0, CDvEffectObject::kSetStatus, 0, 1, true, 40, 0));
    // Life is set by hand because no sprite set loads; otherwise the mark would be over at once
    // and RemoveEffect would not count it.
    e->life = 40;
    e->statusSlot = slot;
    return e;
  };
  CDvEffectObject* wolfMark = mark(wolf, 4);
  CDvEffectObject* slimeMark = mark(slime, 4);
  // Owner and slot must both fit: the boss has no mark, and the slime none in slot 3. As both
  // marks use slot 4, the slime's removal must compare owners to leave the wolf's alive.
  EXPECT_FALSE(objects->RemoveEffect(boss, 4));
  EXPECT_FALSE(objects->RemoveEffect(slime, 3));
  EXPECT_TRUE(objects->RemoveEffect(slime, 4));
  EXPECT_FALSE(slimeMark->IsAlive());
  EXPECT_TRUE(wolfMark->IsAlive());
  // A null owner stands for any owner.
  EXPECT_TRUE(objects->RemoveEffect(nullptr, 4));
  EXPECT_FALSE(wolfMark->IsAlive());
}

// Numbers live in a fixed pool. AddNumber returns the index it used, or -1 when none is free, and
// a full pool never gives up a number still showing.
TEST_F(ObjectMgrTest, TheTwentyFirstNumberIsDropped) {
  for (int i = 0; i < CDvObjectMgr::kNumberCount; ++i) EXPECT_EQ(objects->AddNumber(0, 10, 10, i + 1, 0), i);
  EXPECT_EQ(objects->AddNumber(1, 50, 50, 999, 1), -1);
  // The last slot still holds 20, so the refused 999 overwrote nothing.
  EXPECT_EQ(objects->Number(19).Value(), 20u);
  Figure* who = Add(1, 3, 3);
  ASSERT_NE(who, nullptr);
  // This call reports no failure; the number is simply missing from the pool.
  objects->AddDamageNumber(who, 77, true, 1);
  for (int i = 0; i < CDvObjectMgr::kNumberCount; ++i) EXPECT_NE(objects->Number(i).Value(), 77u);
  objects->ClearAll(false);
  // ClearAll frees the slots, so the next number starts again at index 0.
  EXPECT_EQ(objects->AddNumber(0, 1, 1, 5, 0), 0);
}

// Drops are random, so 60 are made and each is checked against the four rows that may appear at
// this level. The tile runs on along the map row by row, so no two drops share one.
TEST_F(ObjectMgrTest, RandomDropsOfHighLevelsStayInTheTable) {
  CDvPlayer* hero = objects->CreatePlayer(1, 1, 0);
  ASSERT_NE(hero, nullptr);
  hero->level = 255;
  const std::set<int32_t> allowed{586, 552, 591, 554};
  for (int i = 0; i < 60; ++i) {
    CDvObject* item = objects->DropRandomItem(i % kMapWidth, i / kMapWidth);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(allowed.count(item->tableRow)) << item->tableRow;
    EXPECT_EQ(item->height, 32);
  }
}

// Life is length / speed in whole frames, never below 1. So 5 / 10 gives 0 and is raised to 1, and
// -20 / 5 is raised from -4; a speed of 0 must not reach the division.
TEST_F(ObjectMgrTest, ABeamLivesLengthOverSpeedFramesAndOneWithoutASpeed) {
  struct Case {
    int length, speed, life;
  };
  for (const Case& c : {Case{100, 10, 10}, Case{5, 10, 1}, Case{100, 0, 1}, Case{100, -3, 1}, Case{-20, 5, 1}}) {
    CDvObject* line = objects->CreateLineEffect(0, 0, 45, c.length, c.speed, 2, 0xFF0000, 2);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->life, c.life) << c.length << " / " << c.speed;
  }
}

// Links one monster from every side, then frees it by clearing its layer. Each holder must drop
// its pointer in that call, since any left over would point to freed memory.
TEST_F(ObjectMgrTest, AFreedObjectIsLetGoByFollowersTargetsTheCameraAndTheHero) {
  // A hero outside the layers survives ClearLayer(1), so his links can still be read afterwards.
  // The follower, the blur and the other figure stand outside layer 1 for the same reason.
  CDvPlayer hero(0);
  hero.hp = 10;
  objects->SetPlayer(&hero);
  Figure* monster = Add(1, 5, 5);
  Figure* other = Add(2, 6, 6);
  ASSERT_TRUE(monster && other);
  auto* follower = static_cast<CDvEffectObject*>(
      objects->CreateEffectOnObject(monster, 0, 0, 0, CDvEffectObject::kSetBattle, 0, 0, true, 30, -1));
  auto* blur = static_cast<CDvAfterBlur*>(objects->CreateAfterBlur(monster, 0, 0, 2, 9));
  ASSERT_TRUE(follower && blur);
  // With 30 frames left, the follower ends in the update below because its owner is gone, not
  // because its life ran out.
  follower->life = 30;
  hero.AddTarget(monster);
  hero.AddSubTarget(monster);
  hero.currentTarget = monster;
  hero.heldObject = monster;
  other->AddTarget(monster);
  other->currentTarget = monster;
  objects->SetCameraTarget(monster);
  objects->MarkObjectOnGrid(monster);

  objects->ClearLayer(1, true);

  EXPECT_TRUE(Layer(1).empty());
  EXPECT_EQ(follower->owner, nullptr);
  EXPECT_EQ(blur->owner, nullptr);
  EXPECT_FALSE(hero.HasTargets());
  EXPECT_EQ(hero.CountSubTargets(), 0);
  EXPECT_EQ(hero.currentTarget, nullptr);
  EXPECT_EQ(hero.heldObject, nullptr);
  EXPECT_FALSE(other->HasTargets());
  EXPECT_EQ(other->currentTarget, nullptr);
  // The camera is not left without a target: it falls back to the hero.
  EXPECT_EQ(objects->GetCameraTarget(), &hero);
  EXPECT_EQ(objects->GetObjectAtTile(5, 5), nullptr);
  // The followers go with the next update, touching nothing freed.
  objects->Update();
  EXPECT_TRUE(Layer(0).empty());
  EXPECT_EQ(Layer(2), std::vector<CDvObject*>{other});
  // The hero is a local of this test, so the manager must let go of him before he is destroyed.
  objects->SetPlayer(nullptr);
}

// Clears once with false, which keeps the hero and fairy and closes the gap the monster leaves
// between them, and once with true, which removes both and resets the manager's pointers to them.
TEST_F(ObjectMgrTest, ClearingKeepsTheHeroFirstAndTheFairyLast) {
  CDvPlayer* hero = objects->CreatePlayer(1, 1, 0);
  Figure* monster = Add(1, 5, 5);
  CDvFairyObject* fairy = objects->CreateFairy(10, 10);
  CDvObject* item = objects->CreateFieldItem(2, 2, 552, 0);
  ASSERT_TRUE(hero && monster && fairy && item);
  objects->ClearAll(false);
  EXPECT_EQ(Layer(1), (std::vector<CDvObject*>{hero, fairy}));
  EXPECT_TRUE(Layer(0).empty());
  EXPECT_EQ(objects->GetTypeCount(DvObjMonster), 0);
  objects->ClearAll(true);
  EXPECT_TRUE(Layer(1).empty());
  EXPECT_EQ(objects->GetPlayer(), nullptr);
  EXPECT_EQ(objects->GetFairy(), nullptr);
}

// The layers are 0 to 2, so 3 and 5 are refused by each way of creating an object. The check at
// the end shows that no refused object stayed behind in a layer.
TEST_F(ObjectMgrTest, AnObjectThatCannotJoinItsLayerIsNotMade) {
  EXPECT_EQ(objects->CreateObject(DvObjectId{DvObjEffect, 3, DvObjectId::kAssignUid}, 4, 0, nullptr, true), nullptr);
  EXPECT_EQ(objects->CreateEffect(0, 0, CDvEffectObject::kSetBattle, 0, 0, 5, false, 10), nullptr);
  EXPECT_EQ(objects->CreateLineEffect(0, 0, 0, 10, 1, 1, 0, 3), nullptr);
  EXPECT_EQ(objects->CreateMapObject(3, ObjectRecord(1, 1, 1, 0)), nullptr);
  // Here the layer is valid and the type is not.
  EXPECT_EQ(objects->CreateObject(DvObjectId{10, 0, 0}, 1, 0, nullptr, true), nullptr);
  for (int l = 0; l < CDvObjectMgr::kLayerCount; ++l) EXPECT_TRUE(Layer(l).empty());
}

// The spot is two tiles right of and two above the warp NPC, held inside the map, and packed with
// x in the low byte and y in the next: (5, 5) gives (7, 3), or 7 + 3 x 256 = 775.
TEST_F(ObjectMgrTest, TheWarpNpcsSpotStaysInTheMap) {
  uint16_t spot = 0xABCD;
  // Without a warp NPC the call returns false and leaves the caller's value untouched.
  EXPECT_FALSE(objects->GetWarpNpcSpot(&spot));
  EXPECT_EQ(spot, 0xABCD);
  CDvObject* talker = objects->CreateNpcFromRecord(NpcRecord(5, 5, 5, 1, kNpcTalker));
  ASSERT_NE(talker, nullptr);
  EXPECT_FALSE(objects->GetWarpNpcSpot(&spot));
  CDvObject* guide = objects->CreateNpcFromRecord(NpcRecord(5, 5, 5, 1, kNpcWarp));
  ASSERT_NE(guide, nullptr);
  struct Case {
    int x, y, spotX, spotY;
  };
  // In the top right corner neither step fits, so the spot is the NPC's own tile. From (0, 1) two
  // up would be row -1, which becomes 0.
  for (const Case& c : {Case{5, 5, 7, 3}, Case{kMapWidth - 1, 0, kMapWidth - 1, 0}, Case{0, 1, 2, 0}}) {
    guide->SetTile(c.x, c.y, true);
    ASSERT_TRUE(objects->GetWarpNpcSpot(&spot));
    EXPECT_EQ(spot, (c.spotX | c.spotY << 8)) << c.x << "," << c.y;
  }
}

// Writes a small map file for each case, asks for a map change and lets Update carry it out. The
// place comes from the arrival tile if one is given, else from the warp NPC, else from a free tile
// near the middle.
TEST_F(ObjectMgrTest, ANewMapTakesTheHeroToItsArrivalTheWarpNpcOrNearItsMiddle) {
  CDvPlayer* hero = objects->CreatePlayer(1, 1, 0);
  CDvFairyObject* fairy = objects->CreateFairy(0, 0);
  Figure* left = Add(1, 4, 4);
  ASSERT_TRUE(hero && fairy && left);
  hero->direction = 2;
  std::filesystem::create_directories(DataDir() / "map");
  // An arrival of 255, 255 means none is given, and a facing of -1 keeps the hero's direction.
  struct Case {
    bool warpNpc;
    int arrivalX, arrivalY, facing;
    int minX, minY, maxX, maxY, direction;
  };
  const Case cases[] = {
      // No warp NPC: a free tile within 4 of the middle (10, 7).
      {false, 255, 255, -1, 6, 3, 14, 11, 2},
      // Two right and two up of the warp NPC at (3, 5).
      {true, 255, 255, 3, 5, 3, 5, 3, 3},
      {false, 6, 9, 1, 6, 9, 6, 9, 1},
      // An arrival past the edges stays on the map.
      {false, 40, 30, -1, kMapWidth - 1, kMapHeight - 1, kMapWidth - 1, kMapHeight - 1, 1},
  };
  // The cases share one hero and build on each other: the first keeps the direction 2 set above,
  // and the last keeps the 1 that the third gave him. Reordering them changes the expected
  // directions.
  for (const Case& c : cases) {
    drovane::tools::MapWriter writer(kMapWidth, kMapHeight, 1);
    drovane::tools::MapObject door{};
    door.id = 3;
    door.tileX = 12;
    door.tileY = 2;
    door.kind = kMapObjDoor;
    writer.AddObject(1, door);
    if (c.warpNpc) {
      drovane::tools::MapNpc guide{};
      guide.sprite = 5;
      guide.tileX = 3;
      guide.tileY = 5;
      guide.npcFlag = 1;
      guide.charId = kNpcWarp;
      writer.AddNpc(1, guide);
    }
    const std::vector<uint8_t> bytes = writer.Build();
    WriteDataFile("map/002.map", std::string(bytes.begin(), bytes.end()));
    // The pass before ended on the dungeon map, so the current map is put back to make this a real
    // change again.
    map->currentMap = kFieldMap;
    map->nextMap = kDungeonMap;
    map->nextFacing = static_cast<int8_t>(c.facing);
    map->arrivalX = static_cast<uint8_t>(c.arrivalX);
    map->arrivalY = static_cast<uint8_t>(c.arrivalY);
    // This merely requests the change; loading and placing happen inside Update, which then clears
    // the request.
    objects->SetMapChangePending(1);

    objects->Update();

    EXPECT_EQ(objects->MapChangePending(), 0u);
    EXPECT_EQ(map->currentMap, kDungeonMap);
    EXPECT_TRUE(hero->tileX >= c.minX && hero->tileX <= c.maxX && hero->tileY >= c.minY && hero->tileY <= c.maxY)
        << "at " << int{hero->tileX} << "," << int{hero->tileY} << " arriving at " << c.arrivalX << "," << c.arrivalY;
    EXPECT_EQ(hero->direction, c.direction);
    EXPECT_EQ(fairy->pixelX, hero->pixelX);
    // Hero and fairy first, then the new map's objects.
    const std::vector<CDvObject*> layer = Layer(1);
    // Hero, fairy and door make 3, and the guide is the fourth. The old map's monster is not among
    // them, and the door gets uid 2 straight after the fairy's 1.
    ASSERT_EQ(layer.size(), c.warpNpc ? 4u : 3u);
    EXPECT_EQ(layer[0], hero);
    EXPECT_EQ(layer[1], fairy);
    EXPECT_EQ(layer[2]->id.type, DvObjMapObject);
    EXPECT_EQ(layer[2]->id.uid, 2);
  }
}

// Follows one item from lying unmarked under the hero to being carried, killed and finally freed.
TEST_F(ObjectMgrTest, TheItemUnderTheHeroIsPickedUpOnlyWhereTheGridShowsIt) {
  // Must exist before PickUpItem, which reaches the item manager without being handed it.
  CDvItemMgr items;
  CDvPlayer* hero = objects->CreatePlayer(3, 3, 0);
  CDvObject* item = objects->CreateFieldItem(3, 3, 552, 0);
  ASSERT_TRUE(hero && item);
  hero->weightLimit = 100;
  int32_t slot = -1;
  // Not drawn yet: the grid does not show it.
  EXPECT_FALSE(objects->PickUpItem());
  // PickUpItem looks the item up by the grid, so standing on its tile is not enough until it is
  // marked.
  objects->MarkObjectOnGrid(item);
  EXPECT_TRUE(objects->PickUpItem());
  EXPECT_TRUE(items.FindItem(552, &slot));
  EXPECT_FALSE(item->IsAlive());
  // Killed, it is not picked up twice before the update frees it.
  EXPECT_FALSE(objects->PickUpItem());
  objects->Update();
  EXPECT_TRUE(Layer(0).empty());
}

// Feeds records as a damaged map could hold them. An unknown sprite is tolerated and gives
// spriteId -1, while a bad row or tile yields null; the log file shows that asserts were raised on
// the way.
TEST_F(ObjectMgrTest, RecordsOutsideTheTablesOrTheMapAreRefusedWithoutAShutdown) {
  // An NPC of an unknown sprite is made without one; rows 0 or past the table are not made.
  CDvObject* spriteless = objects->CreateNpcFromRecord(NpcRecord(200, 3, 3, 1, kNpcTalker));
  ASSERT_NE(spriteless, nullptr);
  EXPECT_EQ(spriteless->spriteId, -1);
  // Row 0 and the first row past the end are tried for both tables: flag 1 uses the NPC table,
  // flag 0 the character table.
  EXPECT_EQ(objects->CreateNpcFromRecord(NpcRecord(5, 3, 3, 1, 0)), nullptr);
  EXPECT_EQ(objects->CreateNpcFromRecord(NpcRecord(5, 3, 3, 1, kNpcRows)), nullptr);
  EXPECT_EQ(objects->CreateNpcFromRecord(NpcRecord(5, 3, 3, 0, 0)), nullptr);
  EXPECT_EQ(objects->CreateNpcFromRecord(NpcRecord(5, 3, 3, 0, kCharRows)), nullptr);
  // Tiles count from 0, so kMapWidth is the first column off the map.
  EXPECT_EQ(objects->CreateNpcFromRecord(NpcRecord(5, kMapWidth, 3, 0, kRowSmall)), nullptr);
  // A negative flag word is a monster.
  CDvObject* monster = objects->CreateNpcFromRecord(NpcRecord(5, 4, 4, -1, kRowSmall));
  ASSERT_NE(monster, nullptr);
  EXPECT_EQ(monster->id.type, DvObjMonster);
  // With flag 0 it is the row that separates a boss from a monster.
  CDvObject* boss = objects->CreateNpcFromRecord(NpcRecord(5, 6, 4, 0, kRowBoss));
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->id.type, DvObjBoss);
  // A map object of an unknown id is made without a sprite; off the map it is not made.
  CDvObject* unknown = objects->CreateMapObject(0, ObjectRecord(150, 2, 2, 0));
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->spriteId, -1);
  EXPECT_EQ(objects->CreateMapObject(0, ObjectRecord(1, 2, kMapHeight, 0)), nullptr);
  EXPECT_TRUE(std::filesystem::exists(DataDir() / kKsAssertLogName));
}

// Creates monsters under different alignments and maps. An alignment below 50 swaps certain rows
// for the row before and takes that variant's sprite instead of the record's: row 60 becomes 59
// with sprite 25 at 49, but stays 60 with sprite 5 at 50.
TEST_F(ObjectMgrTest, EvilVariantsAndOutdoorLightComeFromTheRecord) {
  CDvPlayer* hero = objects->CreatePlayer(1, 1, 0);
  ASSERT_NE(hero, nullptr);
  struct Case {
    int alignment, row, map, expectRow, expectSprite, light;
  };
  // Row 55 stays as it is even at alignment 0, so not every row has a variant. Light is 0 on the
  // dungeon map; on the field it is 16, or 24 for the big row.
  for (const Case& c : {Case{49, 60, kFieldMap, 59, 25, 16}, Case{50, 60, kFieldMap, 60, 5, 16},
                        Case{0, 56, kFieldMap, 55, 25, 16}, Case{0, 72, kDungeonMap, 71, 26, 0},
                        Case{0, 55, kFieldMap, 55, 5, 16}, Case{0, kRowBig, kDungeonMap, kRowBig, 5, 0},
                        Case{0, kRowBig, kFieldMap, kRowBig, 5, 24}}) {
    hero->alignment = static_cast<uint8_t>(c.alignment);
    map->currentMap = static_cast<uint8_t>(c.map);
    CDvObject* o = objects->CreateNpcFromRecord(NpcRecord(5, 10, 10, 0, c.row));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->tableRow, c.expectRow) << c.row;
    EXPECT_EQ(o->spriteId, c.expectSprite) << c.row;
    EXPECT_EQ(o->lightLevel, c.light) << c.row;
  }
}

// The tile is packed as x | y << 8, here (5, 5). Spawns are counted apart from living monsters:
// the limit holds although CountLiveMobs gives 0, and ClearAll sets the count back so spawning can
// start again.
TEST_F(ObjectMgrTest, SpawningStopsAtTheBalanceLimit) {
  for (int i = 0; i < kSpawnLimit; ++i) EXPECT_NE(objects->SpawnMonster(kRowSmall, 5 | 5 << 8, 2), nullptr);
  EXPECT_EQ(objects->SpawnMonster(kRowSmall, 5 | 5 << 8, 2), nullptr);
  EXPECT_EQ(objects->SpawnedMonsters(), kSpawnLimit);
  EXPECT_EQ(objects->CountLiveMobs(), 0);  // made with no HP yet by the table
  objects->ClearAll(false);
  EXPECT_EQ(objects->SpawnedMonsters(), 0);
}

}  // namespace
}  // namespace wipi::objmgr

// The hero's damage scaling, hit reactions, the death stages, the revive popup and its two
// answers, the revive and the cure.
#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvScreenEffMgr.h"
#include "CKsInputKey.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "CTxPZxAni.h"
#include "CTxPZxAniState.h"
#include "ItemTableFixture.h"
#include "KsRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

// XlsChar rows of the hero: one that always resists light hits, one that never does.
constexpr int kRowSteady = 0;
constexpr int kRowPlain = 1;
// One more than 80, the highest attacker row the scaling cases use.
constexpr int kCharRows = 81;
// XlsMap kinds by row.
constexpr int kMapField = 5;
constexpr int kMapTown = 6;
constexpr int kMapBoss = 20;
constexpr int kMapMenu = 85;
constexpr int kMapRows = 140;
constexpr int kAttackerRow = 2;

// Records the status marks it is asked to show.
class MarkRecordingObjects : public CDvObjectMgr {
 public:
  // Packs slot and kind into one number, so slot 3 with kind 7 is kept as 307 and a single vector
  // comparison covers the slot, the kind and the order of the calls. The character is ignored
  // because the fixture has only one hero.
  void ShowStatusMark(CDvCharacter*, int slot, int kind) override { marks.push_back(slot * 100 + kind); }
  std::vector<int> marks;  // slot x 100 + kind
};

// Builds one living hero on a field map with 1000 of 1000 hit points, and swaps the base fixture's
// object manager for the recording one. Tests either run whole frames through Frame() or call the
// hero's methods directly, so a test that loops over cases must undo the state its previous pass
// left behind.
class PlayerDamageTest : public ItemTableTest {
 protected:
  // Entries 44 and 94 get format strings so that the percentages the hero fills in can be read
  // back from the popup and the notice; each %d%% prints as a number and a percent sign, as in
  // "10%".
  std::vector<std::string> SystemTexts() const override {
    std::vector<std::string> texts = ItemTableTest::SystemTexts();
    texts[44] = "Penalty %d%% exp, %d%%, %d%%";
    texts[94] = "Lost %d/%d/%d";
    return texts;
  }
  void AddResources() override {
    // The item suite's balance rows, and the scaling rows 61 to 69 (and 70, which no attacker
    // reads) scaling by their own number.
    std::map<int, int64_t> balances = Balances();
    // With each row holding its own number, a hit of 100 loses exactly the number of the row that
    // was read: a loss of 62 means row 62 was used.
    for (int row = 61; row <= 70; ++row) balances[row] = row;
    AddZt1("XlsBalance", Columns::BuildBalance(71, balances));
    Cells chars;
    for (int row = 0; row < kCharRows; ++row) chars[{row, 0}] = "C" + std::to_string(row);
    // Only the steady row gets a value in column 5, so it is the one thing that separates the two
    // hero rows in the light hit test.
    chars[{kRowSteady, 5}] = int64_t{100};
    AddZt1("XlsChar", Columns::Build(Columns::Char(), kCharRows, chars));
    Cells maps;
    maps[{kMapField, 1}] = int64_t{kDvMapField};
    maps[{kMapTown, 1}] = int64_t{kDvMapTown};
    maps[{kMapBoss, 1}] = int64_t{kDvMapBossDungeon};
    // The same kind as row 20, so what the second box does differently on this map cannot come
    // from the map kind.
    maps[{kMapMenu, 1}] = int64_t{kDvMapBossDungeon};
    AddZt1("XlsMap", Columns::Build(Columns::Map(), kMapRows, maps));
  }
  void SetUp() override {
    ItemTableTest::SetUp();
    items = std::make_unique<CDvItemMgr>();
    map = std::make_unique<CDvMap>();
    state = std::make_unique<CDvGameState>();
    popups = std::make_unique<CKsUIMgr>(0, nullptr);
    input = std::make_unique<CKsInputKey>();
    effects = std::make_unique<CDvScreenEffMgr>();
    // The hero is unhooked and the old manager destroyed before its replacement is built, so the
    // two never exist side by side.
    objects->SetPlayer(nullptr);
    objects.reset();
    auto recording = std::make_unique<MarkRecordingObjects>();
    // Taken before the move, while the derived type is still known. Moving the unique_ptr does not
    // move the object, so the pointer stays good for as long as objects holds this manager.
    marks = &recording->marks;
    objects = std::move(recording);
    player = std::make_unique<CDvPlayer>(kRowPlain);
    objects->SetPlayer(player.get());
    player->abilities.layer[0][AbMaxHp] = 1000;
    player->hp = 1000;
    player->direction = 2;
    player->SetTile(4, 4, true);
    map->currentMap = kMapField;
  }
  void TearDown() override {
    EXPECT_FALSE(Asserted());
    // The manager holds a plain pointer to the hero, so it is cleared before the hero is
    // destroyed. The fixture's own objects then go in the reverse of the order they were made, and
    // the base fixture comes last.
    if (objects) objects->SetPlayer(nullptr);
    player.reset();
    effects.reset();
    input.reset();
    popups.reset();
    state.reset();
    map.reset();
    items.reset();
    ItemTableTest::TearDown();
  }

  // One frame of the hero as its step runs it: statuses, then (unless paused) the death step.
  void Frame() {
    player->ProcessStatus();
    if (!state->IsWorldHeld() && !player->IsAlive()) player->Die(true, false);
  }
  // An own animation of n entries, played out.
  void GiveAnimation(uint8_t n) {
    // Overwrites the pointer without freeing what it held, so a caller that gives a second
    // animation has to delete the first. The animation is tied to the hero's playState, which is
    // where FinishAnimation() sets the end flag.
    player->ownAnimation = new CTxPZxAni;
    player->ownAnimation->SetEntries(new TxPZxAniEntry[n](), n);
    player->ownAnimation->SetState(player->playState);
  }
  void FinishAnimation() { player->playState->flags |= CTxPZxAniState::kAtEnd; }
  // Killed through to the open popup; the frames it took after action 5 started.
  int DieUntilPopup() {
    // Walks the death stages in order: the first frame turns the kill into death status 1, and the
    // frame after the animation's end starts action 5. Counting begins only then. The limit of 100
    // keeps a popup that never opens from hanging the test; the caller then gets 100 and its
    // comparison fails.
    player->hp = 0;
    player->SetMainStatus(CDvCharacter::kJustKilled);
    Frame();
    EXPECT_EQ(player->deathStatus.Type(), 1);
    FinishAnimation();
    Frame();
    EXPECT_EQ(player->action, 5);
    int frames = 0;
    while (popups->PopupCount() == 0 && frames < 100) {
      Frame();
      ++frames;
    }
    return frames;
  }
  void PutItem(int slot, int id, int quantity) {
    CDvItem item;
    item.InitFromTable(id);
    // The quantity is stored in a byte, so it has to stay within 0 to 255. Whatever was in the
    // slot is replaced.
    item.quantity = static_cast<uint8_t>(quantity);
    items->items[slot] = item;
  }
  // The text of the popup's n-th text part.
  std::string PopupText(int n) {
    // Gives an empty string when there is no popup, when the part has no text and when there are
    // fewer than n + 1 text parts, so a missing part shows up as a failed comparison and not as a
    // crash.
    CKsUIPopupUI* popup = popups->GetTopPopup();
    if (!popup) return "";
    int seen = 0;
    for (int i = 0; i < popup->objects.Count(); ++i) {
      CKsUIPopupObj* o = *popup->objects.At(i);
      if (o->kind != CKsUIPopupObj::kText) continue;
      // The count goes up for each text part, matching or not, and other kinds are skipped before
      // it: for n = 1 the first text part compares 0 and the second compares 1 and is returned.
      // The casts rely on the kind check above.
      if (seen++ == n) return static_cast<CKsUIPopupText*>(o)->text ? static_cast<CKsUIPopupText*>(o)->text : "";
    }
    return "";
  }

  void AddZt1(const std::string& name, const drovane::tools::KxlWriter& table) {
    const std::vector<uint8_t> zt1 = table.BuildZt1();
    // Built from a pair of iterators so that zero bytes inside the table do not cut the resource
    // short.
    AddResource("data/" + name + ".zt1", std::string(zt1.begin(), zt1.end()));
  }

  std::unique_ptr<CDvItemMgr> items;
  std::unique_ptr<CDvMap> map;
  std::unique_ptr<CDvGameState> state;
  std::unique_ptr<CKsUIMgr> popups;
  std::unique_ptr<CKsInputKey> input;
  std::unique_ptr<CDvScreenEffMgr> effects;
  std::vector<int>* marks = nullptr;
};

struct ScaleCase {
  const char* name;
  uint8_t type;   // 255: no attacker
  int32_t row;
  int32_t loss;   // of 100 damage
};

// The boss rows sit on the edges of the scaled range. Rows 73 and 79 read balance rows 63 and 69,
// ten lower; row 80 would read row 70 by the same rule and lose 70, so the expected 100 shows that
// the range ends at 79.
TEST_F(PlayerDamageTest, DamageIsScaledByTheAttackersBalanceRow) {
  const ScaleCase cases[] = {
      {"none", 255, 0, 100},          {"NPC", DvObjNPC, kAttackerRow, 100},
      {"monster", DvObjMonster, kAttackerRow, 61}, {"boss 43", DvObjBoss, 43, 62},
      {"boss 73", DvObjBoss, 73, 63},  {"boss 79", DvObjBoss, 79, 69},
      {"boss 80", DvObjBoss, 80, 100}, {"boss 42", DvObjBoss, 42, 100},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The attacker is built even for the case without one, as a monster because 255 only marks
    // that case; a null pointer is then passed in its place.
    CDvCharacter attacker(c.type == 255 ? uint8_t{DvObjMonster} : c.type, c.row);
    player->hp = 1000;
    player->action = 0;
    ASSERT_TRUE(player->TakeDamage(100, c.type == 255 ? nullptr : &attacker, false, -1, true));
    EXPECT_EQ(1000 - player->hp, c.loss);
  }
}

TEST_F(PlayerDamageTest, ANewHitFlashesTheHudAndWearsTheArmourButNotDuringAHitAction) {
  for (const int act : {0, 3, 4}) {
    SCOPED_TRACE(act);
    // Cleared on each pass, so a value of 3 can only come from this hit and not from the one
    // before.
    ui->SetDamageFlash(0);
    player->action = static_cast<int16_t>(act);
    player->TakeDamage(10, nullptr, false, -1, true);
    EXPECT_EQ(ui->DamageFlash(), act == 0 ? 3 : 0);
  }
  // The action is 0 again, which allowed a flash above, so only the zero damage can be what holds
  // it back here.
  ui->SetDamageFlash(0);
  player->action = 0;
  player->TakeDamage(0, nullptr, false, -1, true);
  EXPECT_EQ(ui->DamageFlash(), 0);
}

TEST_F(PlayerDamageTest, OnlyLightHitsAreResistedByColumnFive) {
  CDvCharacter attacker(DvObjMonster, kAttackerRow);
  // Two tiles above the hero at (4, 4), so turning toward the attacker gives direction 0. Each hit
  // starts from direction 3, which makes the turn visible.
  attacker.SetTile(4, 2, true);
  for (const int row : {kRowSteady, kRowPlain}) {
    for (int kind = 1; kind <= 4; ++kind) {
      SCOPED_TRACE(testing::Message() << "row " << row << " kind " << kind);
      player->tableRow = row;
      player->action = 0;
      player->direction = 3;
      map->SetShake(0);
      player->OnHit(kind, &attacker, 0);
      // Kinds 1 and 2 are the light ones. Unresisted they give action 3, while kinds 3 and 4 give
      // action 4 and a shake of 7 even on the steady row.
      const bool resisted = row == kRowSteady && kind < 3;
      EXPECT_EQ(player->action, resisted ? 0 : kind < 3 ? 3 : 4);
      // Kind 1 keeps the facing; the others turn toward the attacker (up).
      EXPECT_EQ(player->direction, resisted || kind == 1 ? 3 : 0);
      EXPECT_EQ(map->Shake(), !resisted && kind >= 3 ? 7 : 0);
    }
  }
}

TEST_F(PlayerDamageTest, NoReactionWhileFrozenStunnedOrInASkill) {
  // 11 and 12 are applied as statuses; 0 stands for the case where a skill is in use. A hit of
  // kind 4 on this hero row otherwise gives action 4, so an action still at 0 shows the reaction
  // was stopped.
  for (const int stop : {11, 12, 0}) {
    SCOPED_TRACE(stop);
    player->action = 0;
    player->ClearAllStatus();
    player->usingSkill = 0;
    if (stop) ASSERT_TRUE(player->ApplyStatus(stop, 100, 1, 0, 0));
    else player->usingSkill = 1;
    player->OnHit(4, nullptr, 0);
    EXPECT_EQ(player->action, 0);
  }
}

TEST_F(PlayerDamageTest, ThePopupOpensAtLeastTwentyFramesAfterTheDeathActionAndWaitsWhilePaused) {
  for (const uint8_t n : {uint8_t{12}, uint8_t{30}}) {
    SCOPED_TRACE(static_cast<int>(n));
    popups->DeleteAllPopups();
    // The popup of the previous pass left the world held, and Frame() skips the death step while
    // it is held, so without this release the second death would never advance.
    state->ReleaseWorld();
    delete player->ownAnimation;
    player->ownAnimation = nullptr;
    GiveAnimation(n);
    player->ApplyStatus(13, 100, 5, 1, 0);
    // The wait is the longer of 20 frames and the animation: 12 entries give 20, 30 entries give
    // 30.
    EXPECT_EQ(DieUntilPopup(), n > 20 ? n : 20);
    EXPECT_TRUE(player->status[3].IsEmpty());
    EXPECT_TRUE(state->IsWorldHeld());
    EXPECT_TRUE(player->deathStatus.IsEmpty());
  }
  // Paused on the dead stage: no time passes.
  popups->DeleteAllPopups();
  state->ReleaseWorld();
  player->hp = 0;
  player->deathStatus.Set(2, 20, 1, 0, 0);
  state->HoldWorld();
  // Twice the 20 frames that the short animation needed, so a stage that kept running while paused
  // would have opened the popup by now.
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(player->deathStatus.Elapsed(), 0);
  EXPECT_EQ(popups->PopupCount(), 0);
}

// One answer to the popup. The fields before result set up the bag and the expected look of the
// popup, and those from result on say what must be left after the answer; a result of 0 means the
// popup may close.
struct ReviveCase {
  const char* name;
  int origins;      // pieces of item 503
  uint32_t gold;
  int answer;
  bool disabled;
  const char* firstText;
  // After the answer: -1 popup stays.
  int result;
  int originsLeft;
  uint32_t goldLeft;
  bool penalty;
};

constexpr int kButton0 = CKsUIPopupUI::kButtonChosen | 0;
constexpr int kButton1 = CKsUIPopupUI::kButtonChosen | 1;
constexpr const char kGold[] =
    "!CInstant Continue!N!c2424AARevive without penalty!N!cFF2F2FNo Origin of Life left!NRevive for 3000 Gold.";
constexpr const char kPoor[] = "!CInstant Continue!N!cFF2F2FYou don't have enough!NGold to purchase!NOrigin of Life";

// An origin is used before gold, and gold has to be above 3000: 3001 pays and leaves 1, while 3000
// disables the first box. Cancelling counts as the second box and so brings the penalty, whereas
// kNothing leaves the popup open.
TEST_F(PlayerDamageTest, TheFirstBoxTakesTheOriginOfLifeOrTheGoldAndTheSecondThePenalty) {
  const ReviveCase cases[] = {
      {"origin, box 1", 2, 3001, kButton0, false, "S45", 0, 1, 3001, false},
      {"origin, box 2", 2, 3001, kButton1, false, "S45", 0, 2, 3001, true},
      {"origin, cancel", 2, 0, CKsUIPopupUI::kCancel, false, "S45", 0, 2, 0, true},
      {"3001 gold, box 1", 0, 3001, kButton0, false, kGold, 0, 0, 1, false},
      {"3001 gold, nothing", 0, 3001, CKsUIPopupUI::kNothing, false, kGold, -1, 0, 3001, false},
      {"3000 gold, box 1", 0, 3000, kButton0, true, kPoor, -1, 0, 3000, false},
      {"3000 gold, box 2", 0, 3000, kButton1, true, kPoor, 0, 0, 3000, true},
  };
  for (const ReviveCase& c : cases) {
    SCOPED_TRACE(c.name);
    popups->DeleteAllPopups();
    state->ReleaseWorld();
    items->Clear();
    // Emptied because a revive paid with gold is expected to leave no notice, and the text of an
    // earlier case would still be there.
    ui->SetNotice("", 0, 0);
    if (c.origins) PutItem(106, kItemOrigin, c.origins);
    PutItem(0, kItemSword, 1);
    items->items[0].durability = 40;
    items->gold = c.gold;
    player->experience = 1000;
    // The experience penalty is 10% of what the next level needs, not of what the hero has: 1265
    // gives 126 after rounding down, and 1000 - 126 = 874.
    player->nextLevelExp = 1265;
    player->hp = 0;
    player->ShowInstantRevivePopup();
    ASSERT_EQ(popups->PopupCount(), 1);
    CKsUIPopupUI* popup = popups->GetTopPopup();
    EXPECT_EQ(popup->buttonCount, 2);
    // The focus starts on the second box when the first cannot be chosen.
    EXPECT_EQ(popup->focus, c.disabled ? 1 : 0);
    EXPECT_EQ(player->reviveBox1Disabled, c.disabled ? 1 : 0);
    EXPECT_TRUE(state->IsWorldHeld());
    EXPECT_EQ(PopupText(0), "!C!cFFFF00S43");
    EXPECT_EQ(PopupText(1), c.firstText);
    EXPECT_EQ(PopupText(2), "Penalty 10% exp, 5%, 10%");

    EXPECT_EQ(player->OnRevivePopup(c.answer), c.result);
    int32_t index = -1;
    const bool hasOrigin = items->FindItem(kItemOrigin, &index);
    EXPECT_EQ(hasOrigin ? items->items[index].quantity : 0, c.originsLeft);
    EXPECT_EQ(items->gold, c.goldLeft);
    EXPECT_EQ(player->experience, c.penalty ? 874u : 1000u);
    EXPECT_EQ(items->items[0].durability, c.penalty ? 36 : 40);
    // The popup stays open, so nothing may have changed yet: the world is still held and the hero
    // still has no hit points. The checks for a finished revive do not apply.
    if (c.result == -1) {
      EXPECT_TRUE(state->IsWorldHeld());
      EXPECT_EQ(player->hp, 0);
      continue;
    }
    EXPECT_FALSE(state->IsWorldHeld());
    EXPECT_EQ(player->hp, player->GetMaxHP());
    EXPECT_EQ(effects->Kind(), CDvScreenEffMgr::kFadeFromBlack);
    EXPECT_STREQ(ui->Notice(), c.penalty ? "Lost 10/5/10" : c.origins ? "S95" : "");
  }
}

TEST_F(PlayerDamageTest, ThePenaltyNeverTakesExperienceBelowZeroNorDurabilityBelowZero) {
  PutItem(0, kItemSword, 1);
  items->items[0].durability = 2;
  PutItem(1, kItemHelmet, 1);
  items->items[1].durability = 30;
  // Less than the penalty of 126, so the result has to stop at 0. The sword, with 2 durability,
  // likewise ends at 0, while the helmet still has enough to go from 30 to 27.
  player->experience = 50;
  player->nextLevelExp = 1265;
  player->ShowInstantRevivePopup();
  EXPECT_EQ(player->OnRevivePopup(kButton1), 0);
  EXPECT_EQ(player->experience, 0u);
  EXPECT_EQ(items->items[0].durability, 0);
  EXPECT_EQ(items->items[1].durability, 27);
}

TEST_F(PlayerDamageTest, TheSecondBoxMovesTheHeroByTheMapKind) {
  // A field map: back to the arrival point where it stands.
  map->arrivalX = 7;
  map->arrivalY = 3;
  // On a field map the hero is moved at once and no map change is requested.
  player->ShowInstantRevivePopup();
  EXPECT_EQ(player->OnRevivePopup(kButton1), 0);
  EXPECT_EQ(player->tileX, 7);
  EXPECT_EQ(player->tileY, 3);
  EXPECT_EQ(objects->MapChangePending(), 0u);
  // A boss dungeon: back to the previous map at its return point.
  popups->DeleteAllPopups();
  map->currentMap = kMapBoss;
  map->previousMap = kMapField;
  map->returnX = 9;
  map->returnY = 11;
  player->ShowInstantRevivePopup();
  EXPECT_EQ(PopupText(2), "Penalty 10% exp, 5%, 10%");
  // The answer only prepares the map change. The hero's tile is still the 7 from the field map
  // part above, because the move waits until the new map is in place.
  EXPECT_EQ(player->OnRevivePopup(CKsUIPopupUI::kCancel), 0);
  EXPECT_EQ(map->nextMap, kMapField);
  EXPECT_EQ(map->nextX, 9);
  EXPECT_EQ(map->nextY, 11);
  EXPECT_EQ(map->nextFacing, -1);
  // The hero is placed on the arrival point once the map has changed: it must be the return
  // point, not where the hero came into the dungeon.
  EXPECT_EQ(map->arrivalX, 9);
  EXPECT_EQ(map->arrivalY, 11);
  EXPECT_NE(objects->MapChangePending(), 0u);
  EXPECT_EQ(player->tileX, 7);
}

TEST_F(PlayerDamageTest, OnMapEightyFiveTheSecondBoxOnlyAsksForTheMainMenu) {
  map->currentMap = kMapMenu;
  player->experience = 1000;
  player->nextLevelExp = 1265;
  player->hp = 0;
  player->ShowInstantRevivePopup();
  EXPECT_EQ(PopupText(2), "!C!NGo to Main Menu");
  // The answer is accepted, yet no revive follows: experience and hit points stay as they were and
  // the world remains held while the menu state is requested.
  EXPECT_EQ(player->OnRevivePopup(kButton1), 0);
  ASSERT_NE(DvApp(), nullptr);
  EXPECT_EQ(DvApp()->RequestedStateId(), DV_STATE_MENU);
  EXPECT_EQ(player->experience, 1000u);
  EXPECT_EQ(player->hp, 0);
  EXPECT_EQ(objects->MapChangePending(), 0u);
  EXPECT_TRUE(state->IsWorldHeld());
}

TEST_F(PlayerDamageTest, ThePopupAnswersThroughItsKeys) {
  items->gold = 5000;
  player->hp = 0;
  player->ShowInstantRevivePopup();
  CKsUIPopupUI* popup = popups->GetTopPopup();
  // No frames run in this test, so the popup is put straight into its opened state before the key
  // is sent.
  popup->opening = CKsUIPopupUI::kOpenAt;
  // The key picks the focused first box, so the answer takes the same path as a direct call: 3000
  // of the 5000 gold is spent. Here the manager also removes the popup, which the tests calling
  // OnRevivePopup() directly have to do themselves.
  EXPECT_EQ(popups->PopupKey(-5), 0);
  EXPECT_EQ(popups->PopupCount(), 0);
  EXPECT_EQ(items->gold, 2000u);
  EXPECT_FALSE(state->IsWorldHeld());
}

TEST_F(PlayerDamageTest, TheReviveStatusCloaksOnlyOnOpenMaps) {
  for (const int m : {kMapField, kMapTown, kMapBoss}) {
    SCOPED_TRACE(m);
    map->currentMap = static_cast<uint8_t>(m);
    player->ClearAllStatus();
    player->Revive(nullptr, true, -1, -1, 4);
    EXPECT_EQ(player->HasStatus(9), m != kMapTown);
    // Without this, status 9 from the first revive could still be present and spoil the check of
    // the second, which passes false and must not give the status on any of the three maps.
    player->ClearAllStatus();
    player->Revive(nullptr, false, -1, -1, 4);
    EXPECT_FALSE(player->HasStatus(9));
  }
}

TEST_F(PlayerDamageTest, CureClearsSlotThreeForAnyOrTheStatusItHolds) {
  struct Case {
    int held;
    int asked;
    bool cleared;
  } cases[] = {{13, -1, true}, {13, 13, true}, {13, 14, false}, {13, 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " " << c.asked);
    // The case asking for 14 leaves 13 in the slot, so the last pass also needs applying a status
    // over itself to succeed.
    ASSERT_TRUE(player->ApplyStatus(c.held, 100, 5, 1, 0));
    player->CureStatus(c.asked);
    EXPECT_EQ(player->status[3].IsEmpty(), c.cleared);
  }
}

TEST_F(PlayerDamageTest, AfterAMapChangeTheShownMarksOfValuedStatusesComeBack) {
  ASSERT_TRUE(player->ApplyStatus(0, 100, 1, 5, 0));   // slot 0, shown as kind 3
  player->status[0].SetMark(3);
  ASSERT_TRUE(player->ApplyStatus(13, 100, 5, 2, 0));  // slot 3, shown as kind 7
  player->status[3].SetMark(7);
  ASSERT_TRUE(player->ApplyStatus(8, 100, 1, 0, 0));   // no value
  player->status[2].SetMark(1);
  ASSERT_TRUE(player->ApplyStatus(16, 100, 1, 4, 0));  // never shown
  // Drops whatever was recorded during the setup, so that only the marks shown by
  // ApplyStatusEffects() are compared.
  marks->clear();
  player->ApplyStatusEffects();
  // Slot 0 with kind 3 gives 3 and slot 3 with kind 7 gives 307, in slot order. Status 8 has a
  // mark but no value, so 201 must be absent; status 16 has a value but no mark.
  EXPECT_EQ(*marks, (std::vector<int>{3, 307}));
}

}  // namespace
}  // namespace wipi

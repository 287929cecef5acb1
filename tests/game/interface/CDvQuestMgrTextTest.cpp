// The quest texts: objective lines by kind, the offer, progress and report texts, the rewards,
// the bounds of the buffers and the text's height.
#include "CDvQuestMgr.h"
#include "CKsGraphics.h"
#include "CTxBftFont.h"
#include "game/interface/QuestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace wipi {
namespace {

// Quests of this suite (see QuestFixture.h for the others): rewards of one kind each.
constexpr int kQuestGold = 30;       // 20 gold only
constexpr int kQuestSkill = 31;      // 7 exp, 3 skill points
constexpr int kQuestMoral = 32;      // 5 completion points, alignment 7
constexpr int kQuestNoAmount = 33;   // 1 exp, an item reward of amount 0
constexpr int kQuestClassItem = 34;  // 1 exp, the sword for the hero's class, 2 pieces
constexpr int kQuestBadExtra = 35;   // 1 exp, extra reward type 3
constexpr int kQuestNoReward = 36;
constexpr int kQuestHangul = 40;     // a summary of two-byte characters
constexpr int kQuestLong = 41;       // a detail of one long word
// Wider than the texts' 135 pixels, where 27 fit: 28 glyphs of the fixture's 4-pixel font, 1
// apart, are 139.
constexpr size_t kLongWord = 28;

// "가" in the game's two-byte code.
constexpr char kGa[] = "\xB0\xA1";
constexpr int kHangulChars = 40;
constexpr char kNetwork[] = "\xB3\xD7\xC6\xAE\xBF\xF6\xC5\xA9 \xC1\xA2\xBC\xD3";

class QuestTextTest : public QuestTest {
 protected:
  Cells QuestCells() const override {
    Cells c = QuestTest::QuestCells();
    auto rewards = [&c](int id, int exp, int points, int gold, int type, int value, int amount) {
      c[{id, 18}] = int64_t{exp};
      c[{id, 19}] = int64_t{points};
      c[{id, 20}] = int64_t{gold};
      c[{id, 21}] = int64_t{type};
      c[{id, 22}] = int64_t{value};
      c[{id, 23}] = int64_t{amount};
    };
    rewards(kQuestGold, 0, 0, 20, -1, 0, 0);
    rewards(kQuestSkill, 7, 0, 0, 1, 0, 3);
    rewards(kQuestMoral, 0, 5, 0, 2, 0, 7);
    rewards(kQuestNoAmount, 1, 0, 0, 0, kItemHpPotion, 0);
    rewards(kQuestClassItem, 1, 0, 0, 0, kItemSword, 2);
    rewards(kQuestBadExtra, 1, 0, 0, 3, 0, 9);
    return c;
  }
  // The wolf is a kind-7 boss here, the ogre kind 6: both are slain.
  Cells CharCells() const override {
    Cells c = QuestTest::CharCells();
    c[{kMobWolf, 1}] = int64_t{7};
    return c;
  }
  std::string SummaryText(int id) const override {
    if (id == kQuestHangul) {
      std::string text;
      for (int i = 0; i < kHangulChars; ++i) text += kGa;
      return text;
    }
    return QuestTest::SummaryText(id);
  }
  std::string DetailText(int id) const override {
    return id == kQuestLong ? std::string(kLongWord, 'x') : QuestTest::DetailText(id);
  }

  // The height of that many laid-out lines.
  static int32_t Height(int lines) {
    const CTxBftFont* font = CKsGraphics::Instance()->GetFont();
    return lines * (font->GetLineHeight() + font->GetLineGap()) - font->GetLineGap();
  }

  static QuestObjective Objective(uint8_t kind, int16_t target, int8_t required, int8_t done) {
    QuestObjective o;
    o.kind = kind;
    o.target = target;
    o.required = required;
    o.done = done;
    return o;
  }
  static QuestSlot Slot(int id, QuestObjective first = QuestObjective(), QuestObjective second = QuestObjective()) {
    QuestSlot s;
    s.quest = static_cast<uint32_t>(id);
    s.objectives[0] = first;
    s.objectives[1] = second;
    return s;
  }
  std::string Text(const QuestSlot& slot, int mode, int32_t* height = nullptr) {
    char out[1024];
    std::memset(out, 'Z', sizeof out);
    const int32_t h = quests->FormatQuestText(slot, out, sizeof out, mode);
    if (height) *height = h;
    return out;
  }
  static std::string Line(const QuestObjective& o, int32_t* length = nullptr) {
    char out[256];
    std::memset(out, 'Z', sizeof out);
    const int32_t n = o.Format(out, sizeof out);
    if (length) *length = n;
    return out;
  }
};

TEST_F(QuestTextTest, ObjectiveLinesByKindInTheColourOfTheirProgress) {
  using O = QuestObjective;
  struct Case {
    const char* what;
    QuestObjective objective;
    std::string line;
  };
  const Case cases[] = {
      {"monster, open", Objective(O::kMonster, kMobSlime, 2, 1), "!C!cFFFF00Hunt!NSlime 1/2"},
      {"monster, met", Objective(O::kMonster, kMobSlime, 2, 2), "!C!c00FF00Hunt!NSlime 2/2"},
      {"boss of kind 6", Objective(O::kMonster, kMobOgre, 1, 0), "!C!cFFFF00Slay!NOgre 0/1"},
      {"boss of kind 7", Objective(O::kMonster, kMobWolf, 3, 3), "!C!c00FF00Slay!NWolf 3/3"},
      {"monster past the table", Objective(O::kMonster, 300, 1, 0), "!C!cFFFF00Hunt!N 0/1"},
      {"item", Objective(O::kItem, kItemHpPotion, 5, 4), "!C!cFFFF00Collect!NRed Potion 4/5"},
      {"item, met", Objective(O::kItem, kItemHpPotion, 5, 5), "!C!c00FF00Collect!NRed Potion 5/5"},
      {"NPC", Objective(O::kNpc, kNpcHermit, 1, 0), "!C!cFFFF00Talk to!NHermit"},
      {"thing to examine, met", Objective(O::kNpc, kNpcStatue, 1, 1), "!C!c00FF00Examine!NStatue"},
      {"network", Objective(O::kNetwork, 0, 1, 0), std::string(" !cFFFF00") + kNetwork + " !N"},
      {"network, met", Objective(O::kNetwork, 0, 0, 0), std::string(" !c00FF00") + kNetwork + " !N"},
  };
  for (const Case& c : cases) {
    int32_t length = -1;
    const std::string line = Line(c.objective, &length);
    EXPECT_EQ(line, c.line) << c.what;
    EXPECT_EQ(length, static_cast<int32_t>(c.line.size())) << c.what;
  }
}

TEST_F(QuestTextTest, MapVisitsNoObjectiveAndUnknownKindsGiveNoLine) {
  for (const uint8_t kind : {uint8_t{3}, uint8_t{0xFF}, uint8_t{0}, uint8_t{8}}) {
    int32_t length = -1;
    EXPECT_EQ(Line(Objective(kind, 2, 1, 0), &length), "") << int{kind};
    EXPECT_EQ(length, 0) << int{kind};
  }
}

TEST_F(QuestTextTest, OfferProgressAndReportTexts) {
  using O = QuestObjective;
  const QuestSlot hunt = Slot(kQuestHunt, Objective(O::kMonster, kMobSlime, 3, 1));
  EXPECT_EQ(Text(hunt, CDvQuestMgr::kDialogOffer), "!cFFFFFFDetail2!N!N!cFFFF00Sum2");
  EXPECT_EQ(Text(hunt, CDvQuestMgr::kDialogProgress),
            "!cFFFFFFSum2!N!c7FFF00!C!cFFFF00Hunt!NSlime 1/3!N!N!L!cFFFFFFDetail2");
  // The rewards: experience, gold, points, then the extra item (at most 99 pieces are given).
  EXPECT_EQ(Text(hunt, CDvQuestMgr::kDialogReport),
            "!cFFFFFFDone2!N!N!c00FF00Experience 100!NReward 20!NCompletion 10!NRed Potion 99 Obtained");
  // Both objectives' lines follow each other; a map visit has none.
  const QuestSlot ogre = Slot(kQuestOgre, Objective(O::kMonster, kMobOgre, 1, 1), Objective(O::kItem, kItemHpPotion, 2, 0));
  EXPECT_EQ(Text(ogre, CDvQuestMgr::kDialogProgress),
            "!cFFFFFFSum7!N!c7FFF00!C!c00FF00Slay!NOgre 1/1!C!cFFFF00Collect!NRed Potion 0/2!N!N!L!cFFFFFFDetail7");
  const QuestSlot errand = Slot(kQuestErrand, Objective(O::kMap, 2, 1, 0));
  EXPECT_EQ(Text(errand, CDvQuestMgr::kDialogProgress), "!cFFFFFFSum5!N!c7FFF00!N!N!L!cFFFFFFDetail5");
}

TEST_F(QuestTextTest, RewardsTextPerReward) {
  player->playerClass = 1;
  struct Case {
    int quest;
    std::string rewards;
  };
  const Case cases[] = {
      {kQuestGold, "!c00FF00Reward 20!N"},
      {kQuestSkill, "!c00FF00Experience 7!N!NSkill Point 3 Obtained"},
      {kQuestMoral, "!c00FF00Completion 5!NMoral(Good) 7 Obtained"},
      {kQuestNoAmount, "!c00FF00Experience 1!N"},
      // The class variant of the sword: the axe for class 1.
      {kQuestClassItem, "!c00FF00Experience 1!N!NAxe 2 Obtained"},
      {kQuestBadExtra, "!c00FF00Experience 1!N"},
      {kQuestNoReward, "!c00FF00"},
  };
  for (const Case& c : cases) {
    const std::string completion = "!cFFFFFFDone" + std::to_string(c.quest) + "!N!N";
    EXPECT_EQ(Text(Slot(c.quest), CDvQuestMgr::kDialogReport), completion + c.rewards) << c.quest;
  }
}

TEST_F(QuestTextTest, EmptySlotsUnknownModesAndMissingTextsGiveEmptyParts) {
  int32_t height = -1;
  EXPECT_EQ(Text(QuestSlot(), CDvQuestMgr::kDialogOffer, &height), "");
  EXPECT_EQ(height, 0);
  // Only the low 16 bits name the quest.
  EXPECT_EQ(Text(Slot(0x10000), CDvQuestMgr::kDialogOffer, &height), "");
  EXPECT_EQ(Text(Slot(0x10000 | kQuestHunt), CDvQuestMgr::kDialogOffer), "!cFFFFFFDetail2!N!N!cFFFF00Sum2");
  for (const int mode : {-1, 3}) {
    EXPECT_EQ(Text(Slot(kQuestHunt), mode, &height), "") << mode;
    EXPECT_EQ(height, 0) << mode;
  }
  // Without the text tables the texts are empty and the codes stay.
  strings.reset();
  EXPECT_EQ(Text(Slot(kQuestHunt), CDvQuestMgr::kDialogOffer), "!cFFFFFF!N!N!cFFFF00");
  EXPECT_EQ(Text(Slot(kQuestGold), CDvQuestMgr::kDialogReport), "!cFFFFFF!N!N!c00FF00Reward 20!N");
}

TEST_F(QuestTextTest, TextsStayInsideTheirBuffersOnCharacterBoundaries) {
  // An objective's line: nothing for no room, a code only whole, a name cut where it must.
  const QuestObjective wolf = Objective(QuestObjective::kMonster, kMobSlime, 2, 0);
  char line[32];
  std::memset(line, 'Z', sizeof line);
  EXPECT_EQ(wolf.Format(line, 0), 0);
  EXPECT_EQ(line[0], 'Z');
  EXPECT_EQ(wolf.Format(nullptr, 10), 0);
  EXPECT_EQ(wolf.Format(line, 1), 0);
  EXPECT_STREQ(line, "");
  std::memset(line, 'Z', sizeof line);
  EXPECT_EQ(wolf.Format(line, 8), 2);  // "!C" and no part of the colour code
  EXPECT_STREQ(line, "!C");
  EXPECT_EQ(line[3], 'Z');
  std::memset(line, 'Z', sizeof line);
  EXPECT_EQ(wolf.Format(line, 20), 19);
  EXPECT_STREQ(line, "!C!cFFFF00Hunt!NSli");
  EXPECT_EQ(line[20], 'Z');

  // A quest text: cut inside a data text, never inside a two-byte character, nothing after.
  char out[64];
  std::memset(out, 'Z', sizeof out);
  EXPECT_EQ(quests->FormatQuestText(Slot(kQuestHunt), out, 1, CDvQuestMgr::kDialogOffer), 0);
  EXPECT_STREQ(out, "");
  quests->FormatQuestText(Slot(kQuestHunt), out, 12, CDvQuestMgr::kDialogOffer);
  EXPECT_STREQ(out, "!cFFFFFFDet");
  EXPECT_EQ(out[12], 'Z');
  EXPECT_EQ(quests->FormatQuestText(Slot(kQuestHunt), nullptr, 64, CDvQuestMgr::kDialogOffer), 0);
  // "!cFFFFFFDetail40!N!N!cFFFF00" is 28 bytes: 31 leave room for a character and a half, 33
  // for two.
  const std::string head = "!cFFFFFFDetail40!N!N!cFFFF00";
  for (const int chars : {1, 2}) {
    const int size = chars == 1 ? 31 : 33;
    std::memset(out, 'Z', sizeof out);
    quests->FormatQuestText(Slot(kQuestHangul), out, size, CDvQuestMgr::kDialogOffer);
    std::string expected = head;
    for (int i = 0; i < chars; ++i) expected += kGa;
    EXPECT_EQ(std::string(out), expected) << size;
    EXPECT_EQ(out[size], 'Z') << size;
  }
  // The whole two-byte summary fits a big buffer.
  std::string whole;
  for (int i = 0; i < kHangulChars; ++i) whole += kGa;
  EXPECT_EQ(Text(Slot(kQuestHangul), CDvQuestMgr::kDialogOffer), head + whole);
}

TEST_F(QuestTextTest, HeightIsTheTextLaidOutAt135Pixels) {
  int32_t height = 0;
  // Detail, an empty line, the summary.
  Text(Slot(kQuestHunt), CDvQuestMgr::kDialogOffer, &height);
  EXPECT_EQ(height, Height(3));
  // One word wider than 135 pixels takes two lines.
  ASSERT_EQ(CKsGraphics::Instance()->GetFont()->GetCharGap(), 1);
  Text(Slot(kQuestLong), CDvQuestMgr::kDialogOffer, &height);
  EXPECT_EQ(height, Height(4));
  // Summary, the two objective lines of two rows each (the second starting on the first's last
  // row), an empty line, the detail.
  Text(Slot(kQuestOgre, Objective(QuestObjective::kMonster, kMobOgre, 1, 0),
            Objective(QuestObjective::kMonster, kMobSlime, 1, 0)),
       CDvQuestMgr::kDialogProgress, &height);
  EXPECT_EQ(height, Height(6));
}

}  // namespace
}  // namespace wipi

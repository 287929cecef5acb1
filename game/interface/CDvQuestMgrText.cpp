// The quest texts: an objective's line and the offer, progress and report texts of a quest.
#include "CDvItemMgr.h"
#include "CDvQuestMgr.h"
#include "CDvStrMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsStringBBF.h"
#include "CKsStringTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char kOpenColour[] = "FFFF00";
constexpr const char kMetColour[] = "00FF00";
// "네트워크 접속" in the game's two-byte code.
constexpr const char kNetworkText[] = "\xB3\xD7\xC6\xAE\xBF\xF6\xC5\xA9 \xC1\xA2\xBC\xD3";

// XlsChar: column 1 the kind (6 and 7 bosses), text column 0 the name.
constexpr int kCharKind = 1;
constexpr int kCharName = 0;
constexpr int kBossKind = 6;
constexpr int kFinalBossKind = 7;
constexpr int kItemName = 1;
// XlsNPC: column 2 the talk kind (6 a thing to examine), text column 1 the name.
constexpr int kNpcTalkKind = 2;
constexpr int kNpcName = 1;
constexpr int kExamineKind = 6;

// XlsQUEST.
constexpr int kColExperience = 18;
constexpr int kColPoints = 19;
constexpr int kColGold = 20;
constexpr int kColExtraType = 21;
constexpr int kColExtraValue = 22;
constexpr int kColExtraAmount = 23;
enum ExtraType : int32_t { kExtraNone = -1, kExtraItem = 0, kExtraSkillPoints = 1, kExtraAlignment = 2 };
constexpr int32_t kMostItems = 99;

// Room for an objective's line and for the extra reward's words.
constexpr int32_t kLineBytes = 256;

CKsDataTable* Xls(int t) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  return xls ? xls->Get(t) : nullptr;
}

int32_t Cell(int t, int column, int row) {
  CKsDataTable* table = Xls(t);
  return table ? table->GetInt(column, row) : 0;
}

// A missing table, row or text reads "".
const char* TextCell(int t, int column, int row) {
  CKsDataTable* table = Xls(t);
  const char* text = table ? table->GetPtr(column, row) : nullptr;
  return text ? text : "";
}

// Quest text of the table by quest id (entry id - 1); "" when it has none.
const char* QuestString(int32_t t, int32_t quest) {
  CDvStrMgr* strings = CDvStrMgr::Instance();
  CKsStringTable* table = strings ? strings->Get(t) : nullptr;
  const char* text = table && quest >= 1 ? table->GetString(quest - 1) : nullptr;
  return text ? text : "";
}

// A text put together piece by piece within size bytes, always ended. Data texts are cut on a
// character boundary (a byte of 0x80 or more leads a two-byte character), inline codes go in
// whole or not at all; after the first cut nothing more is added, so no later piece lands
// behind a gap.
class TextOut {
 public:
  TextOut(char* out, int32_t size) : out_(out), size_(out && size > 0 ? size : 0) {
    if (size_ > 0) out_[0] = '\0';
  }

  TextOut& Put(const char* s) {
    for (const char* p = s ? s : ""; *p && !full_;) {
      const int32_t step = static_cast<unsigned char>(*p) >= 0x80 && p[1] ? 2 : 1;
      if (length_ + step >= size_) {
        full_ = true;
        break;
      }
      for (int32_t i = 0; i < step; ++i) out_[length_++] = *p++;
      out_[length_] = '\0';
    }
    return *this;
  }
  // A code cut short would show as text.
  TextOut& Code(const char* code) {
    if (full_) return *this;
    if (length_ + static_cast<int32_t>(std::strlen(code)) >= size_) {
      full_ = true;
      return *this;
    }
    return Put(code);
  }
  TextOut& Number(int32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    return Code(digits);
  }

  int32_t Length() const { return length_; }

 private:
  char* out_;
  int32_t size_;
  int32_t length_ = 0;
  bool full_ = false;
};

// A colour code goes in with its six digits whole.
TextOut& PutColour(TextOut& text, const char* rrggbb) {
  char code[9];
  std::snprintf(code, sizeof code, "!c%s", rrggbb);
  return text.Code(code);
}

// The rewards of the report text: experience, gold, completion points and the extra reward.
void PutRewards(TextOut& text, int32_t quest) {
  PutColour(text, "00FF00");
  if (const int32_t experience = Cell(XlsQUEST, kColExperience, quest)) {
    text.Put("Experience ").Number(experience).Code("!N");
  }
  if (const int32_t gold = Cell(XlsQUEST, kColGold, quest)) text.Put("Reward ").Number(gold).Code("!N");
  if (const int32_t points = Cell(XlsQUEST, kColPoints, quest)) text.Put("Completion ").Number(points);
  const int32_t type = Cell(XlsQUEST, kColExtraType, quest);
  const int32_t amount = Cell(XlsQUEST, kColExtraAmount, quest);
  if (type == kExtraNone || amount <= 0) return;
  // The extra reward's words go into a buffer of their own, then follow the text so far.
  char extra[kLineBytes];
  TextOut words(extra, sizeof extra);
  switch (type) {
    case kExtraItem: {
      const int32_t item = CDvItemMgr::GetClassItemId(Cell(XlsQUEST, kColExtraValue, quest));
      // The reward gives at most 99 pieces: the text says what arrives.
      words.Put(TextCell(XlsItem, kItemName, item)).Put(" ").Number(std::min(amount, kMostItems));
      break;
    }
    case kExtraSkillPoints: words.Put("Skill Point ").Number(amount); break;
    case kExtraAlignment: words.Put("Moral(").Put("Good").Put(") ").Number(amount); break;
    // No other type is paid, so none is announced.
    default: return;
  }
  text.Code("!N").Put(extra).Put(" Obtained");
}

}  // namespace

int32_t QuestObjective::Format(char* out, int32_t size) const {
  TextOut text(out, size);
  const char* colour = IsMet() ? kMetColour : kOpenColour;
  switch (kind) {
    case kMonster: {
      const int32_t charKind = Cell(XlsChar, kCharKind, target);
      text.Code("!C");
      PutColour(text, colour);
      text.Put(charKind == kBossKind || charKind == kFinalBossKind ? "Slay" : "Hunt").Code("!N");
      text.Put(TextCell(XlsChar, kCharName, target)).Put(" ").Number(done).Put("/").Number(required);
      break;
    }
    case kItem:
      text.Code("!C");
      PutColour(text, colour);
      text.Put("Collect").Code("!N");
      text.Put(TextCell(XlsItem, kItemName, target)).Put(" ").Number(done).Put("/").Number(required);
      break;
    case kNpc:
      text.Code("!C");
      PutColour(text, colour);
      text.Put(Cell(XlsNPC, kNpcTalkKind, target) == kExamineKind ? "Examine" : "Talk to").Code("!N");
      text.Put(TextCell(XlsNPC, kNpcName, target));
      break;
    case kNetwork:
      text.Put(" ");
      PutColour(text, colour);
      text.Put(kNetworkText).Put(" ").Code("!N");
      break;
    // Map visits and no objective have no line.
    default: break;
  }
  return text.Length();
}

int32_t CDvQuestMgr::FormatQuestText(const QuestSlot& slot, char* out, int32_t size, int32_t mode) const {
  TextOut text(out, size);
  if (slot.IsEmpty()) return 0;
  const auto quest = static_cast<int32_t>(slot.quest & 0xFFFF);
  switch (mode) {
    case kDialogOffer:
      PutColour(text, "FFFFFF").Put(QuestString(StrQuestDetail, quest)).Code("!N!N");
      PutColour(text, "FFFF00").Put(QuestString(StrQuestSum, quest));
      break;
    case kDialogProgress:
      PutColour(text, "FFFFFF").Put(QuestString(StrQuestSum, quest)).Code("!N");
      PutColour(text, "7FFF00");
      for (const QuestObjective& objective : slot.objectives) {
        char line[kLineBytes];
        if (objective.Format(line, sizeof line) > 0) text.Put(line);
      }
      text.Code("!N!N!L");
      PutColour(text, "FFFFFF").Put(QuestString(StrQuestDetail, quest));
      break;
    case kDialogReport:
      PutColour(text, "FFFFFF").Put(QuestString(StrQuestComplete, quest)).Code("!N!N");
      PutRewards(text, quest);
      break;
    default: return 0;
  }
  if (text.Length() == 0) return 0;
  CKsStringBBF renderer(0);
  CKsStringBBF::Measure measure{};
  renderer.DrawText(out, 0, 0, kTextWidth, -1, -1, 0, -1, &measure);
  return std::max(0, measure.height);
}

#pragma once
// A display list: the groups of items of a ".gui" layout and the sprite set whose frames and
// images the screen draws with it.
#include "CKsArray.h"
#include "CKsGraphics.h"

#include <cstdint>

class CKsDrawDataBase;
class CTxPZxBitmap;
class CTxPZxFrame;
class CTxPZxMgr;

class CKsUIData {
 public:
  using Group = CKsArray<CKsDrawDataBase*>;
  // Bits of DrawItemText's alignment.
  enum TextAlign : int { kAlignCentreX = 2, kAlignRight = 4, kAlignCentreY = 32, kAlignBottom = 64 };

  CKsUIData() = default;
  // Deletes the items and groups; the sprite set is its owner's.
  ~CKsUIData();
  CKsUIData(const CKsUIData&) = delete;
  CKsUIData& operator=(const CKsUIData&) = delete;

  // A new, visible group; null without memory.
  Group* AddGroup();

  // Group -1 is the current group; nothing for a group outside the list. With frame, frame
  // number group of the sprite set is drawn at (dx, dy) too, first when frameFirst is set.
  void Draw(int dx, int dy, int group, bool withFrame, bool frameFirst);
  // The group's items; highlighted ones (counter 1 to 32) in the highlight colour. A counter of
  // 1 to 31 doubles after each drawing, so a highlight runs 1, 2, ... 32 and stays.
  void DrawGroup(int dx, int dy, int group);
  void DrawVisibleGroups(int dx, int dy);
  void DrawFrame(int dx, int dy, int i);
  // Frame or image i of the sprite set (-1 for the frame of the current group); null for i out
  // of range, or (asserted) without a sprite set.
  CTxPZxFrame* GetFrame(int i);
  CTxPZxBitmap* GetImage(int i);
  // The rectangle of an item of types 1 to 6; false for other types or bad indices (asserted).
  bool GetItemRect(int group, int item, KsRect* out);
  // The text inside a rectangle item, in the colour, placed by the alignment bits.
  void DrawItemText(int group, int item, const char* text, uint32_t colour, int alignment, int dx, int dy);
  // Item of a group; null (asserted) for bad indices.
  CKsDrawDataBase* GetItem(int group, int item);

  int GroupCount() const { return groups.Count(); }
  int ItemCount(int group) const;

  CKsArray<Group*> groups;
  CKsArray<uint8_t> visible;
  int32_t current = 0;
  CTxPZxMgr* spriteSet = nullptr;
};

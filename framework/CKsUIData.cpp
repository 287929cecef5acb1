/*
 * Draws a screen's groups of items and the matching frames of its sprite set, and places text
 * inside rectangle items. Draw picks the group and the order of frame and items, DrawGroup draws
 * the items and also advances their highlights, and DrawVisibleGroups goes through the groups in
 * list order. The arrays groups and visible run in parallel, one flag per group. GetItem, GetFrame
 * and GetImage check their indices and answer null, so a missing frame is simply not drawn.
 */
#include "CKsUIData.h"

#include "CKsDrawDataBase.h"
#include "CKsDrawRect.h"
#include "CKsStringBBF.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "KsAssert.h"

namespace {

constexpr const char kUnit[] = "KsUIMgr";

}  // namespace

CKsUIData::~CKsUIData() {
  for (int g = 0; g < groups.Count(); ++g) {
    Group* group = *groups.At(g);
    for (int i = 0; i < group->Count(); ++i) delete *group->At(i);
    delete group;
  }
}

CKsUIData::Group* CKsUIData::AddGroup() {
  auto* group = new Group();
  if (!group) return nullptr;
  if (!groups.Append(group)) {
    delete group;
    return nullptr;
  }
  if (!visible.Append(1)) {
    // The two arrays must stay the same length, because DrawVisibleGroups reads visible by group
    // number.
    groups.RemoveAt(groups.Count() - 1);
    delete group;
    return nullptr;
  }
  return group;
}

int CKsUIData::ItemCount(int group) const {
  return group >= 0 && group < groups.Count() ? (*groups.At(group))->Count() : 0;
}

CKsDrawDataBase* CKsUIData::GetItem(int group, int item) {
  const bool inside = group >= 0 && group < groups.Count() && item >= 0 && item < ItemCount(group);
  KS_ASSERT_IN(kUnit, inside, kKsOutOfArrayIndex);
  return inside ? *(*groups.At(group))->At(item) : nullptr;
}

void CKsUIData::Draw(int dx, int dy, int group, bool withFrame, bool frameFirst) {
  if (group == -1) group = current;
  if (group < 0 || group >= groups.Count()) return;
  if (!withFrame) {
    DrawGroup(dx, dy, group);
    return;
  }
  if (frameFirst) DrawFrame(dx, dy, group);
  DrawGroup(dx, dy, group);
  if (!frameFirst) DrawFrame(dx, dy, group);
}

void CKsUIData::DrawGroup(int dx, int dy, int group) {
  if (group < 0 || group >= groups.Count()) return;
  CKsGraphics* graphics = CKsGraphics::Instance();
  Group* items = *groups.At(group);
  for (int i = 0; i < items->Count(); ++i) {
    CKsDrawDataBase* item = *items->At(i);
    // Skipped before the counter step, so a hidden item's highlight stands still until it is
    // shown.
    if (item->Hidden()) continue;
    const int count = item->HighlightCount();
    const bool lit = count >= 1 && count <= 32;
    item->Draw(graphics, dx, dy, lit ? CKsDrawDataBase::kHighlightColour : 0);
    // 32 is left out: doubling it would give 64, outside the lit range.
    if (count >= 1 && count <= 31) {
      item->highlight = static_cast<uint8_t>((item->highlight & CKsDrawDataBase::kHidden) | (count * 2));
    }
  }
}

void CKsUIData::DrawVisibleGroups(int dx, int dy) {
  for (int g = 0; g < groups.Count(); ++g) {
    // Only this path looks at the flag; Draw and DrawGroup draw a group even when it is marked
    // invisible.
    if (*visible.At(g)) DrawGroup(dx, dy, g);
  }
}

CTxPZxFrame* CKsUIData::GetFrame(int i) {
  KS_ASSERT_IN(kUnit, spriteSet != nullptr, kKsNullPointer);
  if (i == -1) i = current;
  CTxPZFMgr* frames = spriteSet ? spriteSet->frames : nullptr;
  if (!frames || !frames->cache || i < 0 || i >= frames->cacheCount) return nullptr;
  return frames->cache[i];
}

CTxPZxBitmap* CKsUIData::GetImage(int i) {
  KS_ASSERT_IN(kUnit, spriteSet != nullptr, kKsNullPointer);
  CTxPZDMgr* images = spriteSet ? spriteSet->images : nullptr;
  if (!images || !images->cache || i < 0 || i >= images->cacheCount) return nullptr;
  return images->cache[i];
}

void CKsUIData::DrawFrame(int dx, int dy, int i) {
  CTxPZxFrame* frame = GetFrame(i);
  if (!frame) return;
  // The frame drawing adds the top offset that the items' place already holds.
  const CKsGraphics* graphics = CKsGraphics::Instance();
  // With dy 10 and a top offset of 24 the frame is passed -14.
  frame->Draw(dx, dy - (graphics ? graphics->TopOffset() : 0), 0, 0, 0);
}

bool CKsUIData::GetItemRect(int group, int item, KsRect* out) {
  CKsDrawDataBase* base = GetItem(group, item);
  // The cast to CKsDrawRect below relies on this type range.
  if (!base || base->type < CKsDrawDataBase::kRect || base->type > CKsDrawDataBase::kFillEllipse) return false;
  const auto* rect = static_cast<const CKsDrawRect*>(base);
  if (out) *out = KsRect{rect->x, rect->y, rect->w, rect->h};
  return true;
}

void CKsUIData::DrawItemText(int group, int item, const char* text, uint32_t colour, int alignment, int dx, int dy) {
  KsRect rect{};
  if (!text || !GetItemRect(group, item, &rect)) return;
  CKsStringBBF renderer(0);
  CKsStringBBF::Measure size{};
  // Measured with the same layout arguments as the drawing below, so both passes break lines
  // alike; width -1 means the text's own width, not the rectangle's.
  renderer.DrawText(text, 0, 0, -1, -1, -1, 0, -1, &size);
  int x = rect.x + dx + 1;
  int y = rect.y + dy + 1;
  // Text 40 wide in a rectangle of 100 moves 30 to the right; text wider than the rectangle gives
  // a negative shift and overhangs it.
  if (alignment & kAlignCentreX) x += (rect.w - size.width) / 2;
  else if (alignment & kAlignRight) x += rect.w - size.width;
  if (alignment & kAlignCentreY) y += (rect.h - size.height) / 2;
  else if (alignment & kAlignBottom) y += rect.h - size.height;
  renderer.SetColor(CKsGraphics::PixelOf(colour));
  renderer.DrawText(text, x, y, -1, -1, -1, 0, -1, nullptr);
}

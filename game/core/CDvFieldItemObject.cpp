/*
 * Runs an item lying on the ground, from its drop to its fading out. Setup checks the table row,
 * fills the item record and sets life, and Process turns the current life into height and tint.
 * DrawAt reads both, along with the icon index kept in action, to cut one icon out of a strip
 * image. The phases hang on life alone, so Setup must run before the other two give a meaningful
 * result.
 */
#include "CDvFieldItemObject.h"

#include "CDvObjectMgr.h"
#include "CDvResourceMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsPzxResourceMgr.h"
#include "CTcxFrame.h"
#include "CTxPZDMgr.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxMgr.h"
#include "KsAssert.h"
#include "TxEffect.h"

#include <algorithm>

namespace {

constexpr const char kSource[] = "DvFieldItemObject";
constexpr int32_t kShadowParam = 3;

// One square icon of an icon image, its top-left corner at (x, y).
void DrawIconFrame(CTxPZxBitmap* image, int frame, int side, int x, int y, int effect, int32_t param) {
  // The clip is narrowed to one icon and the whole strip is drawn shifted left. With side 16,
  // frame 2 and x 100 the strip starts at 68, so its third icon lands on 100.
  TcxGraphics* g = GetAppGraphics();
  if (!g) return;
  const int16_t cx = g->clipX, cy = g->clipY, cw = g->clipWidth, ch = g->clipHeight;
  const int x0 = std::max<int>(cx, x), y0 = std::max<int>(cy, y);
  const int x1 = std::min<int>(cx + cw, x + side), y1 = std::min<int>(cy + ch, y + side);
  // An icon wholly outside the old clip stops here, before the clip is touched, so a negative
  // width is never stored.
  if (x0 >= x1 || y0 >= y1) return;
  g->clipX = static_cast<int16_t>(x0);
  g->clipY = static_cast<int16_t>(y0);
  g->clipWidth = static_cast<int16_t>(x1 - x0);
  g->clipHeight = static_cast<int16_t>(y1 - y0);
  image->DrawAt(x - frame * side, y, effect, param, 0);
  // The clip belongs to the shared graphics context; without this restore, later drawing would
  // stay cut to this icon.
  g->clipX = cx;
  g->clipY = cy;
  g->clipWidth = cw;
  g->clipHeight = ch;
}

}  // namespace

CDvFieldItemObject::CDvFieldItemObject() : CDvFieldItemObject(-1) {}

CDvFieldItemObject::CDvFieldItemObject(int32_t itemId) : CDvObject(itemId) {
  id.type = DvObjFieldItem;
  spriteId = kIconSprite;
}

CDvFieldItemObject::~CDvFieldItemObject() = default;

void CDvFieldItemObject::Setup(const void*, int32_t) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* items = xls ? xls->Get(XlsItem) : nullptr;
  // Without the table nothing can be read past it; with it the row must be one of its rows.
  const int32_t rows = items ? items->GetRowCount() : 0;
  if (!KsAssertData(kSource, __LINE__, tableRow >= 0 && (rows == 0 || tableRow < rows), kKsOutOfArrayIndex)) {
    SetActiveVisible(false, false);
    Kill();
    return;
  }
  spriteId = kIconSprite;
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* common = resources ? resources->Group(DvResCom) : nullptr;
  resource = common ? common->GetResource(kIconSprite, nullptr, true) : nullptr;
  item.InitFromTable(tableRow);
  // The icon image stands for the action; no animation plays.
  action = static_cast<int16_t>(item.GetIconIndex());
  life = kLife;
}

void CDvFieldItemObject::Process() {
  if (life > kDropLife) {
    // Over the drop the alpha level climbs one step every two frames: life 300 gives k 150 and
    // level 5, life 291 gives k 146 and level 9.
    const int k = life - life / 2;
    SetTint(TX_EFFECT_ALPHA, static_cast<uint32_t>(15 - k % 14));
    if (height > 0) {
      const int old = height;
      // The fall speeds up as life runs down, and a height above 16 is also halved. At life 299 a
      // height of 32 becomes 31, then 15; at 298 it becomes 13.
      int h = std::clamp(old + life - kLife, 0, kMaxHeight);
      if (old > kMaxHeight / 2) h /= 2;
      height = static_cast<uint8_t>(h);
    }
  } else if (life >= kFadeLife) {
    height = 0;
    SetTint(TX_EFFECT_NORMAL, 0);
  } else {
    // Life 29 gives level 14 and life 0 gives 0; the max keeps a negative life from turning into a
    // huge unsigned level.
    SetTint(TX_EFFECT_ALPHA, static_cast<uint32_t>(std::max<int>(life, 0) / 2));
  }
}

void CDvFieldItemObject::DrawAt(int x, int y) {
  // Marking comes before the blink test, so the object is marked on the grid even in frames where
  // it is not drawn.
  if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) objects->MarkObjectOnGrid(this);
  if (life >= 0 && life < kBlinkLife && (life & 1)) return;
  CTxPZxMgr* set = CDvItem::GetIconSprite();
  if (!set || !set->images || action < 0 || action >= set->images->cacheCount) return;
  CTxPZxBitmap* image = set->images->GetImage(action, nullptr, 0, 0, 0, 0);
  if (!image) return;
  // An icon image is a row of square icons as high as the image.
  const int side = image->GetHeight();
  // An image without height counts as zero icons, which avoids the division by zero and draws
  // nothing.
  const int frames = side > 0 ? image->GetWidth() / side : 0;
  const int frame = std::max(0, item.Column(CDvItem::kColumnIcon));
  if (frame < frames) {
    // The icon's middle on the ground point, lifted by the height.
    const int left = x - side / 2;
    const int top = y - side / 2 - height;
    // The shadow is drawn first, one pixel right and down, and only for an untinted item, so none
    // shows during the drop or the fade.
    if (tintMode == TX_EFFECT_NORMAL) {
      DrawIconFrame(image, frame, side, left + 1, top + 1, TX_EFFECT_SHADOW, kShadowParam);
    }
    DrawIconFrame(image, frame, side, left, top, tintMode, static_cast<int32_t>(tintColour));
  }
  image->Release();
}

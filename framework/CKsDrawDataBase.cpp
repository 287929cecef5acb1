/*
 * Turns a type byte into an empty display-list item and reads the colour that follows it. Create
 * comes first, then the item's own Load fills its fields.
 */
#include "CKsDrawDataBase.h"

#include "CKsDrawEllipse.h"
#include "CKsDrawFillEllipse.h"
#include "CKsDrawFillPolygon.h"
#include "CKsDrawFillRect.h"
#include "CKsDrawFillRoundRect.h"
#include "CKsDrawPolygon.h"
#include "CKsDrawRect.h"
#include "CKsDrawRoundRect.h"
#include "CKsDrawText.h"
#include "CKsDrawUserDef.h"

CKsDrawDataBase* CKsDrawDataBase::Create(uint8_t type) {
  switch (type) {
    case kRect: return new CKsDrawRect();
    case kFillRect: return new CKsDrawFillRect();
    case kRoundRect: return new CKsDrawRoundRect();
    case kFillRoundRect: return new CKsDrawFillRoundRect();
    case kEllipse: return new CKsDrawEllipse();
    case kFillEllipse: return new CKsDrawFillEllipse();
    case kPolygon: return new CKsDrawPolygon();
    case kFillPolygon: return new CKsDrawFillPolygon();
    case kText: return new CKsDrawText();
    case kUserDef: return new CKsDrawUserDef();
    default: return nullptr;
  }
}

// The colour is stored even when the reader has run out, so callers must go by the result and not
// by the field.
bool CKsDrawDataBase::Load(KsGuiReader& reader) {
  colour = reader.U16();
  return reader.ok;
}

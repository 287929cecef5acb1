// libFuzzer entry point for ".gui" layouts: every input is a layout resource loaded into a slot
// of the UI manager with a sprite set attached, held against a walk of its own through the
// groups and items, and drawn: a layout loads exactly when every count and item lies inside the
// file and every type is known, then with the file's groups, items, types, rectangles and texts;
// a refused one leaves its slot empty; hidden items draw nothing. The drivers time every input,
// so a slow drawing path shows as a failure too.
#include "CKsDrawDataBase.h"
#include "CKsDrawRect.h"
#include "CKsDrawText.h"
#include "CKsGraphics.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "BftFontWriter.h"
#include "CTcxFrame.h"
#include "CTxPZxMgr.h"
#include "CletEntry.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "GuiWriter.h"
#include "KsPzxLoaders.h"
#include "SampleSet.h"
#include "SpriteSetWriter.h"
#include "TxStandardEffects.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace drovane::tools;

constexpr const char* kSlotNames[] = {"fuzz/Layout"};

struct Item {
  uint8_t type;
  int16_t x, y, w, h;
  std::string text;
};

// The layout as the format describes it, or nothing when a count or an item runs past the end
// or a type is unknown.
std::optional<std::vector<std::vector<Item>>> Walk(const uint8_t* d, size_t size) {
  size_t at = 4;
  auto take = [&](size_t n) -> const uint8_t* {
    if (size < at || size - at < n) return nullptr;
    const uint8_t* p = d + at;
    at += n;
    return p;
  };
  auto i16 = [](const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); };
  if (size < 4) return std::nullopt;
  const uint8_t* g = take(2);
  if (!g) return std::nullopt;
  std::vector<std::vector<Item>> groups(static_cast<size_t>(g[0] | g[1] << 8));
  for (auto& group : groups) {
    const uint8_t* n = take(2);
    if (!n) return std::nullopt;
    for (int i = 0, count = n[0] | n[1] << 8; i < count; ++i) {
      const uint8_t* t = take(1);
      if (!t || *t < 1 || *t > 10) return std::nullopt;
      Item item{*t, 0, 0, 0, 0, {}};
      static const size_t kFixed[11] = {0, 10, 12, 11, 14, 10, 12, 0, 0, 0, 12};
      const uint8_t* f = nullptr;
      if (item.type == 7 || item.type == 8) {
        const uint8_t* head = take(3);
        if (!head || !take(4u * head[2] + (item.type == 8 ? 2 : 0))) return std::nullopt;
      } else if (item.type == 9) {
        const uint8_t* head = take(7);
        const uint8_t* text = head ? take(head[6]) : nullptr;
        if (!text) return std::nullopt;
        item.x = i16(head + 2);
        item.y = i16(head + 4);
        item.text.assign(reinterpret_cast<const char*>(text), strnlen(reinterpret_cast<const char*>(text), head[6]));
      } else if ((f = take(kFixed[item.type])) != nullptr) {
        item.x = i16(f + 2);
        item.y = i16(f + 4);
        item.w = i16(f + 6);
        item.h = i16(f + 8);
      } else {
        return std::nullopt;
      }
      group.push_back(item);
    }
  }
  return groups;
}

uint16_t* Screen(size_t* count) {
  const TcxGraphics* block = GetAppGraphics();
  MC_GrpFrameBuffer* fb = block ? block->frameBuffer : nullptr;
  if (!fb || !fb->pixels) return nullptr;
  *count = static_cast<size_t>(fb->bytesPerLine) * fb->height / 2;
  return static_cast<uint16_t*>(fb->pixels);
}

struct Scene {
  std::unique_ptr<CKsGraphics> graphics;
  std::unique_ptr<CKsUIMgr> ui;
  CTxPZxMgr* set = nullptr;

  ~Scene() {
    ui.reset();
    if (set) set->Release();
  }
};

Glyph Solid(int w, int h) { return Glyph{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 1)}; }

// The graphics with a font of solid glyphs, the UI manager and a sprite set, made again after
// an assertion restarted the platform.
std::unique_ptr<Scene> MakeScene(wipi::SpriteSetPlatform& platform) {
  HangulFont hangul;
  hangul.width = 8;
  hangul.height = 6;
  hangul.initialSets = 12;
  hangul.vowelSets = 7;
  hangul.finalSets = 4;
  hangul.glyphs.assign(12 * 19 + 7 * 21 + 4 * 27, Solid(8, 6));
  platform.os().Put("font/h.ft2", MakeHangulFont(hangul));
  platform.os().Put("font/a.ft2", MakeGlyphFont(4, 6, std::vector<Glyph>(94, Solid(4, 6))));
  platform.os().Put("menu/set.pzx", MakePzx(wipi::SampleSet({false, true, false, false, 0})));
  TxRegisterStandardEffects();
  auto scene = std::make_unique<Scene>();
  scene->graphics = std::make_unique<CKsGraphics>();
  scene->graphics->Init();
  scene->graphics->InitFont("font/h.ft2", "font/a.ft2", nullptr);
  scene->ui = std::make_unique<CKsUIMgr>(1, kSlotNames);
  scene->set = LoadTbxPzx("menu/set.pzx", true, false);
  return scene;
}

void CheckLayout(CKsUIData* ui, const std::vector<std::vector<Item>>& groups, int top) {
  FUZZ_CHECK(ui->GroupCount() == static_cast<int>(groups.size()));
  for (int g = 0; g < ui->GroupCount(); ++g) {
    FUZZ_CHECK(ui->ItemCount(g) == static_cast<int>(groups[static_cast<size_t>(g)].size()));
    for (int i = 0; i < ui->ItemCount(g); ++i) {
      const Item& want = groups[static_cast<size_t>(g)][static_cast<size_t>(i)];
      CKsDrawDataBase* item = ui->GetItem(g, i);
      FUZZ_CHECK(item != nullptr && item->type == want.type);
      KsRect rect{};
      const bool hasRect = ui->GetItemRect(g, i, &rect);
      FUZZ_CHECK(hasRect == (want.type <= CKsDrawDataBase::kFillEllipse));
      if (hasRect) {
        FUZZ_CHECK(rect.x == want.x && rect.w == want.w && rect.h == want.h);
        FUZZ_CHECK(rect.y == static_cast<int16_t>(want.y - top));
      }
      if (want.type == CKsDrawDataBase::kText) {
        const auto* text = static_cast<const CKsDrawText*>(item);
        FUZZ_CHECK(text->text != nullptr && want.text == text->text);
      }
    }
  }
}

void Draw(CKsUIData* ui) {
  for (int g = 0; g < ui->GroupCount(); ++g) {
    for (int i = 0; i < ui->ItemCount(g); ++i) ui->GetItem(g, i)->highlight = static_cast<uint8_t>(i % 3 == 0);
    // A highlight runs through 1, 2, 4, ... 32 and stays.
    for (int frame = 0; frame < 7; ++frame) ui->DrawGroup(frame, -frame, g);
    for (int i = 0; i < ui->ItemCount(g); ++i) {
      const uint8_t h = ui->GetItem(g, i)->highlight;
      FUZZ_CHECK(h == (i % 3 == 0 ? 32 : 0));
      ui->DrawItemText(g, i, "!C!cFF0000Ab\xB0\xA1", 0xFFFF, (i * 34) & 0x66, 1, 2);
    }
    ui->Draw(3, 4, g, true, g % 2 == 0);
  }
  ui->current = ui->GroupCount();
  ui->Draw(0, 0, -1, false, false);
  ui->DrawVisibleGroups(-5, 9);

  // Hidden items leave the screen as it was.
  size_t count = 0;
  uint16_t* screen = Screen(&count);
  if (!screen) return;
  const std::vector<uint16_t> before(screen, screen + count);
  for (int g = 0; g < ui->GroupCount(); ++g) {
    for (int i = 0; i < ui->ItemCount(g); ++i) ui->GetItem(g, i)->highlight = CKsDrawDataBase::kHidden | 1;
    ui->DrawGroup(0, 0, g);
  }
  FUZZ_CHECK(std::memcmp(screen, before.data(), count * 2) == 0);
}

}  // namespace

// Layouts of every item kind: highlightable frames, texts of both encodings, polygons of 0 to 4
// points, user items, and an empty layout.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  GuiWriter all;
  all.AddGroup()
      .Add(GuiItem::Rect(0xFFFF, 10, 40, 50, 20))
      .Add(GuiItem::FillRect(0x001F, 20, 50, 30, 10, 0xF800))
      .Add(GuiItem::RoundRect(0x07E0, 0, 60, 80, 30, 5))
      .Add(GuiItem::FillRoundRect(0xFFE0, 5, 100, 90, 40, 6, 0x7BEF, true));
  all.AddGroup()
      .Add(GuiItem::Ellipse(0xF81F, 100, 40, 40, 30))
      .Add(GuiItem::FillEllipse(0x07FF, 150, 60, 20, 50, 0x1234))
      .Add(GuiItem::Polygon(0xFFFF, {{0, 0}, {30, 10}, {10, 40}, {5, 5}}))
      .Add(GuiItem::Polygon(0xFFFF, {{0, 0}, {30, 10}}))
      .Add(GuiItem::FillPolygon(0x8410, {{200, 100}, {230, 150}, {170, 150}}, 0xF800))
      .Add(GuiItem::FillPolygon(0x8410, {}, 0xF800));
  all.AddGroup()
      .Add(GuiItem::Text(0xFFFF, 10, 200, "SAVE \xB0\xA1\xB0\xA2 !C!cFFFF00yellow"))
      .Add(GuiItem::UserDef(0xFFFF, 0, 0, 10, 10, 3, 4));
  GuiItem open = GuiItem::Text(0x0000, -4, -8, "unterminated");
  open.unterminated = true;
  all.Add(open);
  GuiWriter big;
  big.AddGroup().Add(GuiItem::FillEllipse(0xFFFF, -100, -100, 500, 400, 0x0F0F));
  big.AddGroup().Add(GuiItem::FillRoundRect(0xFFFF, -10, -10, 340, 260, 40, 0x0F0F, false));
  return {all.Build(), big.Build(), GuiWriter().Build(), GuiWriter().AddGroup().Build()};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(true);
  static std::unique_ptr<Scene> scene;
  if (!scene) scene = MakeScene(platform);
  platform.os().Put("fuzz/Layout.gui", wipi::Bytes(data, size));

  const auto groups = Walk(data, size);
  const int top = GetAppGraphics() ? GetAppGraphics()->topOffset : 0;
  CKsUIData* ui = scene->ui->CreateUI(0, scene->set);
  FUZZ_CHECK((ui != nullptr) == groups.has_value());
  FUZZ_CHECK(scene->ui->GetPage(0) == ui);
  if (ui) {
    FUZZ_CHECK(ui->spriteSet == scene->set);
    CheckLayout(ui, *groups, top);
    Draw(ui);
    scene->ui->DeleteGui(0);
    FUZZ_CHECK(scene->ui->GetPage(0) == nullptr);
  }
  // An unknown item type is asserted, which shuts the platform down.
  if (wipi::FuzzEnsureUp(platform)) {
    scene.reset();
    scene = MakeScene(platform);
  }
  return 0;
}

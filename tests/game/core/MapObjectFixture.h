#pragma once
// Map objects and field items on a 20 x 15 map: the item, map and balance tables, the popup
// texts, the hero, the bag, popups, sound, the clock, particles, the object manager and a script
// manager that records the map scripts asked for. Obj/000 has three one-frame animations (closed,
// open, spare), Obj/001 one of four frames; the item icons are 14 images of one 2 x 2 icon
// each, and the run-length routines are recorders, so a test sees which icon was drawn.
#include "CDvFieldItemObject.h"
#include "CDvGameState.h"
#include "CDvGraphics.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvMapObject.h"
#include "CDvObjectMgr.h"
#include "CDvResourceMgr.h"
#include "CDvTimeMgr.h"
#include "CGameScriptMgr.h"
#include "CKsInputKey.h"
#include "CKsParticleMgr.h"
#include "CKsSound.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "DvMapObjectRecord.h"
#include "EffectFixture.h"
#include "ItemTableFixture.h"
#include "KxlWriter.h"
#include "MapWriter.h"
#include "PtcWriter.h"
#include "RecordingClipPlayer.h"
#include "TxBlitRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi::mapobj {

inline constexpr int kMapWidth = 20;
inline constexpr int kMapHeight = 15;
// XlsMap rows: 1 the map played (its signpost columns 10-13 = 12, 0, 0, 13, its town 11);
// 2 a map whose north names row 99, past the table; 3 a town; 11, 12, 13 named destinations.
inline constexpr int kMapStart = 1;
inline constexpr int kMapPastRows = 2;
inline constexpr int kMapTown = 3;
inline constexpr int kWallX = 9;  // a wall at (9, 5)
inline constexpr int kWallY = 5;
// Sprite sets of the tags.
inline constexpr int kTagObj = 20;
inline constexpr int kTagLamp = 21;
inline constexpr int kTagIcons = 22;
inline constexpr int kObjPlain = 0;  // Obj/000
inline constexpr int kObjLamp = 1;   // Obj/001
inline constexpr int kLampRow = 27;  // Obj/027, the night lamp, as Obj/001

class RecordingScripts : public CGameScriptMgr {
 public:
  bool StartMapScript(int32_t map, int32_t event) override {
    mapEvents.emplace_back(map, event);
    return true;
  }
  std::vector<std::pair<int32_t, int32_t>> mapEvents;
};

class SwingingPlayer : public CDvPlayer {
 public:
  bool StartAttackSwing() override {
    ++swings;
    return true;
  }
  int swings = 0;
};

class MapObjectTest : public ItemTableTest {
 protected:
  using MapObject = drovane::tools::MapObject;

  void SetUp() override {
    ItemTableTest::SetUp();
    objects->SetPlayer(nullptr);
    player = std::make_unique<SwingingPlayer>();
    objects->SetPlayer(player.get());
    player->weightLimit = 1000;
    RecordingClipPlayer::Install();
    sound = std::make_unique<CKsSound>(2, false, "sound");
    popups = std::make_unique<CKsUIMgr>(0, nullptr);
    input = std::make_unique<CKsInputKey>();
    resources = std::make_unique<CDvResourceMgr>();
    graphics = std::make_unique<CDvGraphics>();
    particles = std::make_unique<CKsParticleMgr>();
    time = std::make_unique<CDvTimeMgr>();
    state = std::make_unique<CDvGameState>();
    scripts = std::make_unique<RecordingScripts>();
    bag = std::make_unique<CDvItemMgr>();
    map = std::make_unique<CDvMap>();
    map->currentMap = kMapStart;
    LoadMap();
    TxEffectRleFuncs[0].unclipped = RecordBlit<0>;
    TxEffectRleFuncs[1].unclipped = RecordBlit<1>;
    TxEffectRleFuncs[5].unclipped = RecordBlit<5>;
    blits.clear();
  }
  void TearDown() override {
    EXPECT_FALSE(Down());
    // What the manager made goes before the sprite sets it plays from.
    if (objects) objects->ClearAll(false);
    map.reset();
    bag.reset();
    scripts.reset();
    state.reset();
    time.reset();
    particles.reset();
    graphics.reset();
    resources.reset();
    input.reset();
    if (popups) popups->DeleteAllPopups();
    popups.reset();
    sound.reset();
    TxResetRegistriesForTest();
    ItemTableTest::TearDown();
  }

  void AddResources() override {
    AddResource("Obj/000.pzx", SpriteSetBytes(kTagObj, {1, 1, 1}));
    AddResource("Obj/001.pzx", SpriteSetBytes(kTagLamp, {4}));
    AddResource("Obj/027.pzx", SpriteSetBytes(kTagLamp, {4}));
    AddResource("com/ItemIcon.pzx", SpriteSetBytes(kTagIcons, std::vector<int>(14, 1)));
    for (int n = 1; n <= CDvResourceMgr::kParticleDefCount; ++n) {
      drovane::tools::PtcWriter ptc;
      ptc.speed = n;
      const std::vector<uint8_t> bytes = ptc.Build();
      AddResource(CDvResourceMgr::ParticleFileName(n), std::string(bytes.begin(), bytes.end()));
    }
    // Name, kind, then columns 2-14 (10-13 the signpost's north, east, south, west; 14 the town).
    drovane::tools::KxlWriter writer({30, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    auto row = [&writer](const char* name, int64_t kind, int64_t north, int64_t east, int64_t south, int64_t west,
                         int64_t town) {
      std::vector<drovane::tools::KxlCell> cells{std::string(name), kind};
      for (int c = 2; c <= 9; ++c) cells.emplace_back(int64_t{0});
      for (int64_t v : {north, east, south, west, town}) cells.emplace_back(v);
      writer.AddRow(cells);
    };
    row("-", 4, 0, 0, 0, 0, 0);
    row("Crossing", 0, 12, 0, 0, 13, 11);
    row("Far Edge", 0, 99, 0, 0, 0, 99);
    row("Lamplight", 1, 0, 0, 0, 0, 0);
    for (int n = 4; n <= 10; ++n) row("-", 0, 0, 0, 0, 0, 0);
    row("Haven", 1, 0, 0, 0, 0, 0);
    row("North Wood", 0, 0, 0, 0, 0, 0);
    row("West Lake", 0, 0, 0, 0, 0, 0);
    const std::vector<uint8_t> zt1 = writer.BuildZt1();
    AddResource("data/XlsMap.zt1", std::string(zt1.begin(), zt1.end()));
  }

  std::map<int, int64_t> Balances() const override {
    std::map<int, int64_t> b = ItemTableTest::Balances();
    b[3] = 100;  // a broken pot always drops
    return b;
  }

  std::vector<std::string> SystemTexts() const override {
    std::vector<std::string> t = ItemTableTest::SystemTexts();
    t[108] = "The door opens";
    t[109] = "Got %s";
    return t;
  }

  // The map again, as on entering it: no marks, the wall at (9, 5).
  void LoadMap() {
    drovane::tools::MapWriter writer(kMapWidth, kMapHeight, 1);
    writer.SetTile(0, kWallX, kWallY, 1, 0x01);
    const std::vector<uint8_t> bytes = writer.Build();
    ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
  }

  // An object made from the record as the manager makes it: its pixel the tile's corner plus
  // the sub-pixel, then Setup.
  static std::unique_ptr<CDvMapObject> Place(const MapObject& o) {
    const std::vector<uint8_t> bytes = drovane::tools::MapWriter::ObjectRecord(o);
    const DvMapObjectRecord r = DvMapObjectRecord::Read(bytes.data());
    auto object = std::make_unique<CDvMapObject>(r.id);
    object->SetPixelPos(r.tileX * 16 + r.subX, r.tileY * 16 + r.subY, true, false);
    object->Setup(&r, 0);
    return object;
  }
  static MapObject At(int x, int y, int kind, int64_t parameter = 0) {
    MapObject o;
    o.tileX = x;
    o.tileY = y;
    o.kind = kind;
    o.parameter = parameter;
    return o;
  }

  uint8_t Attr(int x, int y) const { return map->GetTileAttr(x, y, 0); }
  bool Played(int n) const { return sound->CurrentTrack() == n || sound->PendingTrack() == n; }
  // The message of the top popup; "" without one.
  std::string PopupText() {
    CKsUIPopupUI* popup = popups->GetTopPopup();
    std::string last;
    for (int i = 0; popup && i < popup->objects.Count(); ++i) {
      const CKsUIPopupObj* obj = *popup->objects.At(i);
      if (obj->kind == CKsUIPopupObj::kText) last = static_cast<const CKsUIPopupText*>(obj)->text;
    }
    return last;
  }
  bool Holds(int id) const {
    int32_t slot = -1;
    return bag->FindItem(id, &slot);
  }
  void FillTab(int tab, int id) {
    for (int s = CItemSaveData::TabFirstSlot(tab); s < CItemSaveData::TabFirstSlot(tab + 1); ++s) {
      bag->items[s].InitFromTable(id);
    }
  }
  SwingingPlayer& hero() { return static_cast<SwingingPlayer&>(*player); }

  std::unique_ptr<CKsSound> sound;
  std::unique_ptr<CKsUIMgr> popups;
  std::unique_ptr<CKsInputKey> input;
  std::unique_ptr<CDvResourceMgr> resources;
  std::unique_ptr<CDvGraphics> graphics;
  std::unique_ptr<CKsParticleMgr> particles;
  std::unique_ptr<CDvTimeMgr> time;
  std::unique_ptr<CDvGameState> state;
  std::unique_ptr<RecordingScripts> scripts;
  std::unique_ptr<CDvItemMgr> bag;
  std::unique_ptr<CDvMap> map;
};

}  // namespace wipi::mapobj

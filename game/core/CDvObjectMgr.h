#pragma once
// The owner of every object on the current map: creation by type, the three draw layers, the
// per-frame update that deletes finished effects and items, the depth-sorted drawing, the
// screen's tile occupancy grid, attack areas, the 20 floating numbers and the look-ups.
#include "CDvNumberObject.h"
#include "CKsArray.h"
#include "CKsSingleton.h"
#include "DvObjectId.h"

#include <cstdint>

class CDvCharacter;
class CDvFairyObject;
class CDvMapObject;
class CDvNPC;
class CDvObject;
class CDvPlayer;
struct DvMapNpcRecord;
struct DvMapObjectRecord;

class CDvObjectMgr : public CKsSingleton<CDvObjectMgr> {
 public:
  static constexpr int32_t kLayerCount = 3;
  static constexpr int32_t kTypeCount = 10;
  static constexpr int32_t kNumberCount = 20;
  static constexpr int32_t kShapeCount = 49;
  static constexpr int32_t kFairyRow = 9;
  // One cell of the screen grid: the type numbers ORed together and the last occupant.
  struct GridCell {
    uint32_t types = 0;
    CDvObject* occupant = nullptr;
  };

  // Clears the counters, enables the layers and allocates the grid for the screen.
  CDvObjectMgr();
  // Deletes every object and frees the grid.
  ~CDvObjectMgr() override;

  void InitGrid();

  // --- creation ---
  // The object of id's type with the table row at the packed pixel position (x | y << 16,
  // signed 16-bit halves), set up from record; with addToLayer it joins its layer, its uid
  // becoming its index there. Null for a type above 9, a layer outside 0-2 or no memory.
  CDvObject* CreateObject(DvObjectId id, int32_t row, uint32_t pixel, const void* record, bool addToLayer);
  // The hero on the tile, uid 0 in layer 1.
  CDvPlayer* CreatePlayer(int32_t tileX, int32_t tileY, int32_t row);
  // A map object of the record in the draw layer; none for a layer of 3 or more or a tile off
  // the map.
  virtual CDvObject* CreateMapObject(int32_t layer, const DvMapObjectRecord& record);
  // An NPC (word at byte 6 positive), monster or boss of the record in layer 1; none for a row
  // of 0 or past its table, or a tile off the map.
  virtual CDvObject* CreateNpcFromRecord(const DvMapNpcRecord& record);
  // An item at the tile's centre, height pixels up, falling.
  CDvObject* CreateFieldItem(int32_t tileX, int32_t tileY, int32_t itemId, int32_t height);
  // The companion at a pixel position following the hero, or following owner at an offset;
  // kept as the fairy.
  CDvFairyObject* CreateFairy(int32_t x, int32_t y, int32_t row = kFairyRow, int32_t layer = 1);
  CDvFairyObject* CreateFairyOnObject(CDvCharacter* owner, int32_t dx, int32_t dy, int32_t row = kFairyRow,
                                      int32_t layer = 1);

  // Effect objects (sets of the effect table) at a pixel position, or following an owner at an
  // offset; life -1 unlimited.
  virtual CDvObject* CreateEffect(int32_t x, int32_t y, int32_t effectSet, int32_t action, int32_t height,
                                  int32_t layer, bool loop, int32_t life);
  virtual CDvObject* CreateEffectOnObject(CDvObject* owner, int32_t dx, int32_t dy, int32_t dz, int32_t effectSet,
                                          int32_t action, int32_t layer, bool loop, int32_t life, int32_t heightMode);
  // An after-image of owner's current frame at owner + (dx, dy).
  virtual CDvObject* CreateAfterBlur(CDvObject* owner, int32_t dx, int32_t dy, int32_t layer, int32_t life);
  // A growing beam; life max(1, length / speed), 1 for a speed below 1.
  virtual CDvObject* CreateLineEffect(int32_t x, int32_t y, int32_t angle, int32_t length, int32_t speed,
                                      int32_t width, uint32_t colour, int32_t layer);
  // A monster of row on a home tile around the packed tile within radius; none once the
  // monsters spawned on this map reach Balance(38).
  virtual CDvObject* SpawnMonster(int32_t row, uint16_t tile, int32_t radius);
  // A random item by the hero's level on the tile.
  CDvObject* DropRandomItem(int32_t tileX, int32_t tileY);

  // --- the screen grid ---
  // Clears the per-frame tile occupancy grid of the screen.
  virtual void ClearGrid();
  // Marks the object (a character: its footprint) in the screen grid.
  virtual void MarkObjectOnGrid(CDvObject* object);
  // The grid cell's type word & mask is not 0 (5: a field item); false off the screen.
  virtual bool TestTileFlags(int32_t x, int32_t y, uint32_t mask);
  // The grid occupant of a tile, or none.
  virtual CDvObject* GetObjectAtTile(int32_t x, int32_t y);
  // The floor switch (map object of kind 9) the grid holds on a tile, or none.
  CDvMapObject* GetSwitchAt(int32_t x, int32_t y);
  // The cell of a map tile, or none off the screen.
  const GridCell* Cell(int32_t x, int32_t y) const;
  int32_t GridColumns() const { return gridColumns_; }
  int32_t GridRows() const { return gridRows_; }

  // --- look-ups ---
  // uid 0: the hero; otherwise the first object of the id's layer with its uid (any type).
  CDvObject* FindObject(uint32_t packedId);
  // The living field item lying on a tile, or none.
  virtual CDvObject* FindFieldItemAt(int32_t x, int32_t y);
  CDvObject* FindFieldItemUnderPlayer();
  // The first NPC of layer 1 of service kind 6 (town travel).
  CDvNPC* FindWarpNpc();
  // That NPC's tile + (2, -2), kept inside the map; false without one.
  bool GetWarpNpcSpot(uint16_t* tile);
  int32_t CountLiveMobs();
  // Every map object passes its switch test for switchId.
  bool AllMapObjectsMatch(int32_t switchId);
  // Objects made so far of a type; the hero, NPC, monster and boss types answer their sum.
  int32_t GetTypeCount(int32_t type) const;

  // --- group operations ---
  // Active, visible and marked (or neither) every object of the type.
  void ForEachOfType(int32_t type, bool on);
  // Revives every active, visible monster and boss.
  void ResetMonsterStates();
  void UpdateNpcQuestStates();
  void DrawNpcMarkers();
  // Hides and kills the first living effect of any layer showing the status slot (of that
  // owner, unless null); the next update deletes it.
  bool RemoveEffect(CDvObject* owner, int32_t statusSlot);

  // --- per frame ---
  // The hero, then (unless the HUD holds the screen) every other object; finished items and
  // effects are deleted. Then a pending map change.
  void Update();
  void PlacePlayerOnNewMap();
  // Layer 1 sorted by depth first; after it the numbers are drawn and advanced.
  void DrawLayer(int32_t layer);

  // --- attacks ---
  // Fills the attacker's target list from attack shape 0..48 facing direction; the number
  // added. A shape outside 0..48 or no attacker is asserted and answers 0.
  virtual int32_t ApplyAttack(int32_t shape, CDvCharacter* attacker, int32_t direction, bool stopAtFirst);
  int32_t ApplyAttackArea(int32_t shape, CDvCharacter* attacker, int32_t direction, bool stopAtFirst);
  // The target a tile of the area gives, added to the attacker's list; whether it was.
  virtual bool HitTile(int32_t x, int32_t y, int32_t shape, CDvCharacter* attacker);
  // How far a shape reaches in tiles (0 outside 0..48); also the monsters' range test.
  static int32_t ShapeReach(int shape);

  // The field item under the hero into the inventory; false when none or refused.
  bool PickUpItem();

  // --- floating numbers and marks ---
  // A floating damage number over who's head, sizeStep steps above the normal size.
  virtual void AddDamageNumber(CDvCharacter* who, int32_t value, bool critical, int sizeStep);
  // The first free number slot started; its slot, or -1 when all 20 are busy.
  int32_t AddNumber(uint8_t digitSet, int32_t x, int32_t y, uint32_t value, uint8_t critical);
  const CDvNumberObject& Number(int32_t i) const { return numbers_[i < 0 || i >= kNumberCount ? 0 : i]; }
  // The small spark of a hit on who.
  virtual void SpawnSmallHitEffect(CDvCharacter* who);
  // The effect object that shows who's status in slot (of effect kind).
  virtual void ShowStatusMark(CDvCharacter* who, int slot, int kind);
  virtual void RemoveStatusMark(CDvCharacter* who, int slot);

  // --- deleting ---
  // Deletes the layer's objects; without all the hero and the fairy stay (the hero at the
  // front, the fairy at the end).
  void ClearLayer(int32_t layer, bool all);
  // Every layer, the numbers, the spawned count and the counters.
  void ClearAll(bool all);

  // --- state ---
  // Non-zero: the next update moves the hero to the new map.
  uint32_t MapChangePending() const { return mapChangePending_; }
  void SetMapChangePending(uint32_t pending) { mapChangePending_ = pending; }
  // The hero; none until the player is made (SetPlayer puts one the caller keeps).
  CDvPlayer* GetPlayer() const { return player_; }
  void SetPlayer(CDvPlayer* player) { player_ = player; }
  CDvFairyObject* GetFairy() const { return fairy_; }
  // What the camera follows; none means the hero. A fixed camera follows nothing.
  CDvObject* GetCameraTarget() const;
  void SetCameraTarget(CDvObject* target) {
    cameraTarget_ = target;
    cameraFixed_ = false;
  }
  // The camera stays where it is put until a target is set again (a script's camera).
  void FixCamera() {
    cameraTarget_ = nullptr;
    cameraFixed_ = true;
  }
  bool IsCameraFixed() const { return cameraFixed_; }
  int32_t SpawnedMonsters() const { return spawnedMonsters_; }
  bool IsLayerEnabled(int32_t layer) const { return layer >= 0 && layer < kLayerCount && layerEnabled_[layer]; }
  void SetLayerEnabled(int32_t layer, bool on) {
    if (layer >= 0 && layer < kLayerCount) layerEnabled_[layer] = on ? 1 : 0;
  }
  // Objects of a layer (0 outside 0-2), and object i of it (none outside).
  int32_t LayerSize(int32_t layer) const;
  CDvObject* LayerObject(int32_t layer, int32_t i) const;

 protected:
  // Appends an object made elsewhere to the layer, its uid its index; false (the object still
  // the caller's) for a layer outside 0-2 or no memory.
  bool Insert(CDvObject* object, int32_t layer);

 private:
  CDvObject* CreateAt(DvObjectId id, int32_t row, int32_t x, int32_t y, const void* record, bool addToLayer);
  CDvObject* MakeNpc(const DvMapNpcRecord& record);
  // The layer's index of the object, or -1.
  int32_t IndexOf(int32_t layer, const CDvObject* object) const;
  bool Owns(const CDvObject* object) const;
  // Everyone lets go of the object; then it is freed.
  void DeleteObject(CDvObject* object);
  void DropReferences(const CDvObject* object);
  GridCell* CellAt(int32_t x, int32_t y);
  void MarkCell(int32_t x, int32_t y, CDvObject* object);
  void SortLayer(int32_t layer);

  uint32_t mapChangePending_ = 0;
  CDvPlayer* player_ = nullptr;
  CDvFairyObject* fairy_ = nullptr;
  CDvObject* cameraTarget_ = nullptr;
  bool cameraFixed_ = false;
  int32_t spawnedMonsters_ = 0;
  int32_t created_[kTypeCount] = {};
  uint8_t layerEnabled_[kLayerCount] = {};
  CKsArray<CDvObject*> layers_[kLayerCount];
  GridCell* grid_ = nullptr;
  int32_t gridColumns_ = 0;
  int32_t gridRows_ = 0;
  CDvNumberObject numbers_[kNumberCount];
};

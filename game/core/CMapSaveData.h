#pragma once
// The map block of a save slot (152 bytes): the current and previous map, the return, arrival
// and travel points and one flag byte per map number 0 to 139.
#include <cstdint>

// Map flag bits.
enum DvMapFlag : uint8_t {
  kDvMapVisited = 0x01,
  kDvMapObjectState2 = 0x02,  // kind-6 map objects pressed
  kDvMapBossDefeated = 0x04,
  kDvMapObjectState8 = 0x08,  // kind-2 map objects pressed
};

class CMapSaveData {
 public:
  static constexpr int32_t kBytes = 152;
  static constexpr int32_t kMapFlagCount = 140;
  static constexpr uint8_t kNoMap = 100;
  static constexpr uint8_t kHomeTown = 11;

  // A new record: map 100, previous map 11, everything else 0.
  CMapSaveData() = default;
  void ClearSaveData();

  // The stored form, field by field.
  void Encode(uint8_t* bytes) const;
  // False, nothing changed, unless size is exactly kBytes.
  bool Decode(const uint8_t* bytes, int32_t size);

  // Flags of map 0..139; any other number reads 0 and writes nothing.
  uint8_t GetMapFlag(int32_t map) const;
  void SetMapFlag(int32_t map, uint8_t bits);
  void ClearMapFlag(int32_t map, uint8_t bits);
  static bool IsFlaggedMap(int32_t map) { return map >= 0 && map < kMapFlagCount; }

  uint8_t currentMap = kNoMap;
  uint8_t previousMap = kHomeTown;
  uint8_t returnX = 0;
  uint8_t returnY = 0;
  uint8_t arrivalX = 0;
  uint8_t arrivalY = 0;
  uint8_t unused6[2] = {};
  uint8_t savedX = 0;
  uint8_t savedY = 0;
  uint8_t savedTown = 0;
  uint8_t unused11 = 0;
  uint8_t mapFlags[kMapFlagCount] = {};
};

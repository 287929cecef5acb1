#pragma once
// An NPC or monster placed by a map file (20 bytes).
#include <cstdint>

struct DvMapNpcRecord {
  static constexpr int32_t kBytes = 20;
  // Entries of the "char/" resource group.
  static constexpr int32_t kSpriteCount = 160;

  uint16_t sprite = 0;  // entry of "char/"
  uint8_t facing = 0;   // low 2 bits
  uint8_t unused3 = 0;
  uint8_t tileX = 0;
  uint8_t tileY = 0;
  uint32_t npcFlag = 0;  // non-zero: an NPC, zero: a monster
  uint32_t turretCoolDown = 0;
  uint16_t charId = 0;  // XlsChar row
  uint16_t unused14 = 0;
  uint8_t drawOffset = 0;
  uint8_t hidden = 0;

  static DvMapNpcRecord Read(const uint8_t* bytes);
  void Write(uint8_t* bytes) const;
};

#pragma once
// Who an object on the map is: its kind, the draw list it is kept in and its unique number.
#include <cstdint>

enum DvObjectType : uint8_t {
  DvObjHero = 0,
  DvObjNPC,
  DvObjMonster,
  DvObjBoss,
  DvObjMapObject,
  DvObjFieldItem,
  DvObjEffect,
  DvObjFairy,
  DvObjAfterImage,
  DvObjLineEffect,
};

// One 32-bit word: type in byte 0, draw layer (0 to 2) in byte 1, uid in bits 16 to 31.
struct DvObjectId {
  // The object manager gives the object a uid of its own.
  static constexpr uint16_t kAssignUid = 0xFFFF;
  static constexpr uint16_t kHeroUid = 0;

  uint8_t type = DvObjHero;
  uint8_t layer = 0;
  uint16_t uid = kAssignUid;

  static constexpr DvObjectId FromWord(uint32_t word) {
    return DvObjectId{static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>((word >> 8) & 0xFF),
                      static_cast<uint16_t>(word >> 16)};
  }
  constexpr uint32_t Word() const { return uint32_t{type} | uint32_t{layer} << 8 | uint32_t{uid} << 16; }
  constexpr bool operator==(const DvObjectId&) const = default;
};
static_assert(sizeof(DvObjectId) == 4);

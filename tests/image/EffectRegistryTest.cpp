// The registries, the blend table and the layer-attribute queries.
#include "CTxPZxFrame.h"
#include "DrawFixture.h"
#include "TxBlendTable.h"
#include "TxBlitRegistry.h"
#include "TxLayerAttr.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void Dummy(uint16_t*, const uint16_t*, int, int, int, int, int32_t, int32_t) {}
void DummyRle(uint16_t*, const uint8_t*, const uint16_t*, int, int32_t) {}
void DummyWorker(uint16_t*, int, int, int, intptr_t, intptr_t) {}
void OtherWorker(uint16_t*, int, int, int, intptr_t, intptr_t) {}
void WaveA(int, int, int, int, const int8_t*, int, int) {}
void WaveB(int, int, int, int, const int8_t*, int, int) {}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { TxResetRegistriesForTest(); }
  void TearDown() override { TxResetRegistriesForTest(); }
};

TEST_F(RegistryTest, DirectRoutinesExceptFifteen) {
  // Runs from -1 so that an index before the table is also offered, which must be ignored. Index
  // 15 is refused as well, and its slot stays null.
  for (int e = -1; e <= 19; ++e) TxSetEffectFunc(e, Dummy);
  for (int e = 0; e < kTxEffectCount; ++e) EXPECT_EQ(TxEffectFuncs[e] != nullptr, e != 15) << e;
  // Registering nullptr empties a slot that was filled.
  TxSetEffectFunc(3, nullptr);
  EXPECT_EQ(TxEffectFuncs[3], nullptr);
}

TEST_F(RegistryTest, RunLengthPairsForEveryEffect) {
  // Index 15 is accepted here, unlike in the direct table.
  for (int e = -1; e <= 19; ++e) TxSetEffectRleFuncs(e, DummyRle, nullptr);
  for (int e = 0; e < kTxEffectCount; ++e) EXPECT_EQ(TxEffectRleFuncs[e].unclipped, DummyRle) << e;
}

TEST_F(RegistryTest, ScreenEffectFrontEndsByIndex) {
  TxSetScreenEffectFuncs(2, DummyWorker, WaveA);
  TxSetScreenEffectFuncs(3, OtherWorker, WaveB);
  EXPECT_EQ(TxScreenEffectFuncs[2], DummyWorker);
  EXPECT_EQ(TxScreenEffectFuncs[3], OtherWorker);
  // Screen effects 2 and 3 share the wave slot: the last one registered stays.
  EXPECT_EQ(TxScreenWaveFunc, WaveB);
  // WaveA is offered while the slot holds WaveB, so an index wrongly accepted would show as a
  // change.
  TxSetScreenEffectFuncs(4, DummyWorker, WaveA);
  TxSetScreenEffectFuncs(-1, DummyWorker, WaveA);
  EXPECT_EQ(TxScreenWaveFunc, WaveB);
  // A front end of another kind than the index's stores the worker only.
  TxSetScreenEffectFuncs(0, DummyWorker, WaveA);
  EXPECT_EQ(TxScreenEffectFuncs[0], DummyWorker);
  EXPECT_EQ(TxScreenDarkenFunc, nullptr);
  EXPECT_EQ(TxScreenWaveFunc, WaveB);
}

TEST_F(RegistryTest, GameRegistrationLeavesTheEmptyEffects) {
  wipi::RegisterGameEffects();
  // These four effects have no routine in either table, which is why they leave the pixel
  // unchanged when drawn.
  for (int e : {3, 7, 8, 17}) {
    EXPECT_EQ(TxEffectFuncs[e], nullptr) << e;
    EXPECT_EQ(TxEffectRleFuncs[e].unclipped, nullptr) << e;
    EXPECT_EQ(TxEffectRleFuncs[e].clipped, nullptr) << e;
  }
  // Effect 15 exists in run-length form only.
  EXPECT_EQ(TxEffectFuncs[15], nullptr);
  EXPECT_NE(TxEffectRleFuncs[15].clipped, nullptr);
  EXPECT_EQ(TxScreenWaveFunc, TxScreenWaveColumns);
}

// Entry for mode m, destination level d and source level s, both 0 to 31. The table must have been
// built, as a null table would be read through here.
int T(int m, int d, int s) { return TxBlendTable[TxBlendIndex(m, d, s)]; }

TEST_F(RegistryTest, BlendTableEntries) {
  TxBuildBlendTable();
  ASSERT_NE(TxBlendTable, nullptr);
  EXPECT_EQ(T(0, 0, 0), 0);
  EXPECT_EQ(T(0, 0, 31), 31);
  EXPECT_EQ(T(0, 31, 0), 31);
  // Works out as 341 / 16 = 21, truncated.
  EXPECT_EQ(T(0, 10, 16), 31 * 11 / 16);
  EXPECT_EQ(T(1, 5, 0), 5);
  EXPECT_EQ(T(2, 5, 0), 5);
  // 21 * 21 / 31 is 14, so the first part is 31 - 14 = 17; adding 17 * 10 / 31 = 5 gives 22. The
  // order of the truncating divisions matters to the result.
  EXPECT_EQ(T(2, 10, 10), (31 - 21 * 21 / 31) + (31 - 21 * 21 / 31) * 10 / 31);
  EXPECT_EQ(T(3, 4, 8), 32 * 8 / 28);
  for (int d = 0; d < 32; ++d) {
    EXPECT_EQ(T(1, d, 31), 31) << d;
    for (int s = 0; s < 32; ++s) {
      EXPECT_EQ(T(3, d, s), T(3, s, d)) << d << "," << s;
      // An entry above 31 would not fit a 5-bit channel.
      for (int m = 0; m < 4; ++m) EXPECT_LE(T(m, d, s), 31);
    }
  }
}

TEST_F(RegistryTest, BlendTableIsBuiltOnceAndFreed) {
  TxBuildBlendTable();
  uint8_t* first = TxBlendTable;
  // The second build must keep the block already there, since a new one would leave pointers to
  // the first out of date.
  TxBuildBlendTable();
  EXPECT_EQ(TxBlendTable, first);
  TxFreeBlendTable();
  EXPECT_EQ(TxBlendTable, nullptr);
  // Freeing twice is allowed: the first call leaves the pointer null and the second must accept
  // that.
  TxFreeBlendTable();
  EXPECT_EQ(TxBlendTable, nullptr);
}

// A frame whose layers carry the given attribute lists.
class AttrFrame {
 public:
  // Builds raw arrays and hands them to SetLayers; this class doesn't delete them itself. An empty
  // list still gets a one-element array, so the pointer is valid while the count stays 0. Counts
  // are stored in a byte, so a list or a frame can hold 255 entries at most.
  explicit AttrFrame(const std::vector<std::vector<uint8_t>>& lists) {
    auto* layers = new TxPZxLayer[lists.empty() ? 1 : lists.size()]();
    for (size_t i = 0; i < lists.size(); ++i) {
      layers[i].codes = new uint8_t[lists[i].empty() ? 1 : lists[i].size()];
      for (size_t k = 0; k < lists[i].size(); ++k) layers[i].codes[k] = lists[i][k];
      layers[i].codeCount = static_cast<uint8_t>(lists[i].size());
    }
    frame.SetLayers(layers, static_cast<uint8_t>(lists.size()));
  }
  CTxPZxFrame frame;
};

struct AttrCase {
  const char* name;
  std::vector<std::vector<uint8_t>> lists;
  // One expected result per slot. The test loops up to kTxLayerAttrSlots, so this array has to
  // grow with that constant.
  int slots[5];
};

class LayerAttr : public ::testing::TestWithParam<AttrCase> {
 protected:
  void SetUp() override { TxSelectLayerAttrFuncs(1); }
  void TearDown() override { TxResetRegistriesForTest(); }
};

TEST_P(LayerAttr, EverySlot) {
  const AttrFrame f(GetParam().lists);
  for (int slot = 0; slot < kTxLayerAttrSlots; ++slot) {
    ASSERT_NE(TxLayerAttrFuncs[slot], nullptr);
    EXPECT_EQ(TxLayerAttrFuncs[slot](&f.frame), GetParam().slots[slot]) << "slot " << slot;
  }
}

// Results are the code less 116. In these cases slot 0 searches on into the second layer, slot 1
// stays in the first, and slot 2 looks at the first byte only. Slots 3 and 4 take that first byte
// without a range check: a leading 3 gives 3 - 116 = -113 and a leading 130 gives 14, where slots
// 0 to 2 give 0.
INSTANTIATE_TEST_SUITE_P(
    Frames, LayerAttr,
    ::testing::Values(AttrCase{"NoCodeInRange", {{3, 4}, {105, 116}}, {0, 0, 0, -113, -113}},
                      AttrCase{"FirstLayerLeads130", {{130}}, {0, 0, 0, 14, 14}},
                      AttrCase{"FoundInTheSecondLayer", {{3}, {4, 118, 126}}, {2, 0, 0, -113, -113}},
                      AttrCase{"FirstLayerHoldsOneLater", {{3, 126}, {117}}, {10, 10, 0, -113, -113}},
                      AttrCase{"FirstByteInRange", {{117, 120}}, {1, 1, 1, 1, 1}},
                      AttrCase{"FirstLayerWithoutBytes", {{}, {119}}, {3, 0, 0, 0, 0}},
                      AttrCase{"NoLayers", {}, {0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<AttrCase>& p) { return std::string(p.param.name); });

TEST(LayerAttrSelect, BothKindsFillEverySlot) {
  // 7 is neither of the two kinds tested beside it and must still fill the slots. The reset inside
  // the loop keeps one kind's functions from passing for the next kind's.
  for (int kind : {0, 1, 7}) {
    TxResetRegistriesForTest();
    TxSelectLayerAttrFuncs(kind);
    EXPECT_EQ(TxLayerAttrFuncs[0], TxFrameFindAttr) << kind;
    EXPECT_NE(TxLayerAttrFuncs[4], nullptr) << kind;
  }
  TxResetRegistriesForTest();
}

}  // namespace

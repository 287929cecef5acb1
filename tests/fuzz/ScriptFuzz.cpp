// libFuzzer entry point for ".mls" scripts: every input is parsed as a script and held against a
// reading of its own. A script is taken exactly when its count is 0 or less (no nodes), or when
// its N commands fill the bytes to the last one, each with an opcode of 0-59 and at least the
// parameters its handler reads; then the node walk gives the commands in file order with their
// kinds and values. A refused input leaves no nodes. Nothing shuts the platform down.
#include "CScript.h"
#include "DvScriptOpcode.h"
#include "DvScriptParamCount.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "MlsAssembler.h"
#include "MlsWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Whether the bytes are a script the game may run, by the format alone.
bool Acceptable(const uint8_t* data, size_t size) {
  if (size < 4) return false;
  const int32_t count = static_cast<int32_t>(Le32(data));
  if (count <= 0) return true;
  size_t at = 4;
  for (int32_t i = 0; i < count; ++i) {
    if (size - at < 8) return false;
    const uint32_t opcode = Le32(data + at);
    const uint64_t params = Le32(data + at + 4);
    at += 8;
    if (opcode >= 60 || params < static_cast<uint64_t>(DvScriptParamCount(static_cast<int>(opcode)))) return false;
    if (params * 8 > size - at) return false;
    at += static_cast<size_t>(params) * 8;
  }
  return at == size;
}

}  // namespace

// Scripts of every shape the game's files take: blocks, labels and jumps, texts, waits, extra
// parameters, an empty one and one of a negative count.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  using drovane::tools::DlgWriter;
  using drovane::tools::MlsAssembler;
  using drovane::tools::MlsWriter;
  DlgWriter texts;
  MlsAssembler assembler(texts);
  return {
      assembler.Assemble("LABEL 3\nGOTO 3"),
      assembler.Assemble("SET_SKIP_LABEL 5\nSET_SPEAKER 1\nSAY \"Hello\"\nSAY_YESNO \"Go?\"\nIF_FLAG 0 1\n"
                         "SET_SWITCH 4 1\nELSE\nGOTO 5\nENDIF\nWAIT 10\nLABEL 5\nEND"),
      assembler.Assemble("SCROLL_TEXT 10 200 80 \"Up\" 255 255 255 1\nDRAW_BORDER 0 0 40 40 2 255 0 0 5\n"
                         "MOVE_NPCS 1 3 10 10\nCALL 2\nEND"),
      MlsWriter().Add(SCRIPT_WAIT, {5, 6, 7}).Add(SCRIPT_END).Build(),
      MlsWriter().DeclareCount(0).Build(),
      MlsWriter().Add(SCRIPT_END).DeclareCount(-1).Build(),
  };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(true);
  CScript script;
  const bool parsed = script.Parse(data, static_cast<int32_t>(size));
  FUZZ_CHECK(parsed == Acceptable(data, size));
  if (!parsed) {
    FUZZ_CHECK(script.firstNode == nullptr && script.nodeCount == 0);
    FUZZ_CHECK(!wipi::FuzzEnsureUp(platform));
    return 0;
  }
  // The walk meets every command as stored.
  size_t at = 4;
  int32_t nodes = 0;
  for (const ScriptNode* node = script.firstNode; node; node = node->next) {
    FUZZ_CHECK(at + 8 <= size);
    FUZZ_CHECK(node->opcode == Le32(data + at) && node->paramCount == Le32(data + at + 4));
    FUZZ_CHECK(node->opcode < 60);
    FUZZ_CHECK(static_cast<int64_t>(node->paramCount) >= DvScriptParamCount(static_cast<int>(node->opcode)));
    FUZZ_CHECK((node->paramCount == 0) == (node->params == nullptr));
    at += 8;
    for (uint32_t i = 0; i < node->paramCount; ++i, at += 8) {
      FUZZ_CHECK(node->params[i].kind == Le32(data + at));
      FUZZ_CHECK(node->P(i) == static_cast<int32_t>(Le32(data + at + 4)));
      FUZZ_CHECK(node->params[i].reserved == 0);
    }
    ++nodes;
  }
  const int32_t count = static_cast<int32_t>(Le32(data));
  FUZZ_CHECK(nodes == (count > 0 ? count : 0) && script.nodeCount == nodes);
  if (count > 0) FUZZ_CHECK(at == size);
  FUZZ_CHECK(!wipi::FuzzEnsureUp(platform));
  return 0;
}

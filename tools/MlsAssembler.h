#pragma once
// Assembler of ".mls" scripts from text, for tests and the sample pack: one command a line, its
// name (with or without "SCRIPT_") and its parameters as numbers, or "quoted" texts where the
// command takes a text (a number there is a text index), which go into a shared DlgWriter. Blank lines and lines starting with
// "#" are skipped.
//
//   SET_SPEAKER 1
//   SAY "Welcome."
//   IF_FLAG 0 1
//   GOTO 3
//   ENDIF
#include "DlgWriter.h"
#include "MlsWriter.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace drovane::tools {

class MlsAssembler {
 public:
  explicit MlsAssembler(DlgWriter& texts) : texts_(texts) {}

  // The script's bytes. Throws std::invalid_argument naming the line for an unknown name, a
  // parameter count other than the command's, a value past 32 bits, a text where a number
  // belongs or one DlgWriter refuses, an ELSE or ENDIF without its IF or an IF without ENDIF, and a
  // command that waits or a SCRIPT_CALL inside a block (the block runner completes its commands
  // at once).
  std::vector<uint8_t> Assemble(std::string_view source);

  // The command's opcode by name, -1 for none; its parameter count, -1 outside 0-59.
  static int32_t Opcode(std::string_view name);
  static int32_t ParamCount(int32_t opcode);

 private:
  DlgWriter& texts_;
};

}  // namespace drovane::tools

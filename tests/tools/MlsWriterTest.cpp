/*
 * Pins the bytes MlsWriter builds: little-endian 32-bit words, the command count first, then for
 * each command its opcode, parameter count and kind-value pairs.
 */
#include "MlsWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using drovane::tools::MlsCommand;
using drovane::tools::MlsWriter;

TEST(MlsWriter, CommandsAreStoredAsTheyAreGiven) {
  const std::vector<uint8_t> bytes = MlsWriter().Add(7, {3}).Add(8, {-3}).Build();
  const std::vector<uint8_t> expected = {
      2, 0, 0, 0,                                       // two commands
      7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0,  // LABEL 3
      8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF,
  };
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.size(), 36u);
}

TEST(MlsWriter, RawCommandsKeepAnyOpcodeKindAndDeclaredCount) {
  // Declared counts replace the real ones without changing what is stored: one parameter follows
  // the count 0x20000000, and one command follows N = -1.
  const std::vector<uint8_t> bytes =
      MlsWriter().AddRaw(MlsCommand{0xFFFFFFFFu, {{9, 1}}, 0x20000000u}).DeclareCount(-1).Build();
  const std::vector<uint8_t> expected = {
      0xFF, 0xFF, 0xFF, 0xFF,  // N = -1
      0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x20, 9, 0, 0, 0, 1, 0, 0, 0,
  };
  EXPECT_EQ(bytes, expected);
}

}  // namespace

/*
 * Source text goes through MlsAssembler, and its bytes are compared with the same commands built
 * directly by MlsWriter. A quoted text is appended to the DlgWriter given to the assembler, and
 * the command holds only its index there. Sources that are refused must throw a message that
 * starts with the offending line.
 */
#include "MlsAssembler.h"

#include "DlgWriter.h"
#include "MlsWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using drovane::tools::DlgWriter;
using drovane::tools::MlsAssembler;
using drovane::tools::MlsWriter;

TEST(MlsAssembler, ALineIsACommandWithItsNumbers) {
  DlgWriter texts;
  const std::vector<uint8_t> bytes = MlsAssembler(texts).Assemble("LABEL 3\n# back\n\nSCRIPT_GOTO 3\n");
  EXPECT_EQ(bytes, MlsWriter().Add(7, {3}).Add(8, {3}).Build());
  // 4 bytes of command count plus two commands of 16 (opcode, parameter count, one kind and one
  // value); the comment and the blank line add nothing.
  EXPECT_EQ(bytes.size(), 36u);
  // Both -1 and 0xFFFFFFFF fit, a line may end in CRLF, and the last one needs no ending.
  EXPECT_EQ(MlsAssembler(texts).Assemble("SET_SWITCH -1 0xFFFFFFFF\r\nWAIT -2147483648"),
            MlsWriter().Add(6, {-1, 0xFFFFFFFF}).Add(36, {INT32_MIN}).Build());
}

TEST(MlsAssembler, QuotedTextsGoToTheSharedDialogueFile) {
  DlgWriter texts;
  // Takes index 0, so the first script's texts become 1 to 3 and the second's 4 to 6.
  texts.Add("before");
  MlsAssembler assembler(texts);
  EXPECT_EQ(assembler.Assemble("SAY \"Hello there\"\nASK 0 \"Body\"\nSCROLL_TEXT 10 200 80 \"Up\" 255 255 255 1"),
            MlsWriter().Add(20, {1}).Add(37, {0, 2}).Add(40, {10, 200, 80, 3, 255, 255, 255, 1}).Build());
  // A second script shares the file.
  EXPECT_EQ(assembler.Assemble("SHOW_IMAGE \"pic.pzx\" 2\nSAY_YESNO \"Yes?\"\nSYSTEM_MESSAGE \"Hi\" 1 2 3 30"),
            MlsWriter().Add(10, {4, 2}).Add(38, {5}).Add(39, {6, 1, 2, 3, 30}).Build());
  ASSERT_EQ(texts.Count(), 7u);
  const std::vector<uint8_t> dlg = texts.Build();
  // The strings start after 4 + 4 x 7 = 32 bytes. The explicit length 43 keeps the embedded zeros
  // in the comparison.
  const std::string strings(dlg.begin() + 4 + 4 * 7, dlg.end());
  EXPECT_EQ(strings, std::string("before\0Hello there\0Body\0Up\0pic.pzx\0Yes?\0Hi\0", 43));
}

TEST(MlsAssembler, WhatTheGameCouldNotRunThrowsWithTheLine) {
  struct Case {
    const char* source;
    const char* line;
  };
  const Case cases[] = {
      {"END\nJUMP 3", "line 2"},                                   // unknown name
      {"SAY", "line 1"},                                           // too few
      {"LABEL 1\nLABEL 1 2", "line 2"},                            // too many
      {"WAIT 4294967296", "line 1"},                               // past 32 bits
      {"WAIT -2147483649", "line 1"},
      {"WAIT 12x", "line 1"},
      {"WAIT \"text\"", "line 1"},                                 // a text for a number
      {"SAY \"open", "line 1"},
      {"ELSE", "line 1"},                                          // unbalanced
      {"IF_FLAG 0 1\nELSE\nELSE\nENDIF", "line 3"},
      {"ENDIF", "line 1"},
      {"IF_FLAG 0 1\nEND", "line 2"},
      {"IF_SWITCH 1 1\nWAIT 3\nENDIF", "line 2"},                  // waits inside a block
      {"IF_SWITCH_LESS 1 1\nSET_FLAG 0 1\nELSE\nSAY 0\nENDIF", "line 4"},
      {"IF_SWITCH_GREATER 1 1\nCALL 5\nENDIF", "line 2"},          // a call inside a block
      {"SAY \"\xB0\"", "line 1"},                                  // a broken character
  };
  for (const Case& c : cases) {
    DlgWriter texts;
    try {
      MlsAssembler(texts).Assemble(c.source);
      ADD_FAILURE() << c.source;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()).rfind(c.line, 0), 0u) << c.source << ": " << error.what();
    }
  }
}

TEST(MlsAssembler, NestedBlocksAndWaitsOutsideThemAreFine) {
  DlgWriter texts;
  // The inner ENDIF closes only the inner block, so ELSE belongs to the outer one. WAIT and CALL
  // must follow the last ENDIF.
  EXPECT_NO_THROW(MlsAssembler(texts).Assemble(
      "IF_FLAG 0 1\nIF_FLAG 0 0\nSET_SWITCH 1 1\nENDIF\nSET_SWITCH 2 1\nELSE\nGOTO 3\nENDIF\nWAIT 2\nCALL 1\nEND"));
}

}  // namespace

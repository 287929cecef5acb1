/*
 * Turns script text into stored commands in one pass: Words splits a line, Opcode finds the
 * command, the table gives its parameters, and their values go to a local MlsWriter. A stack of
 * open IFs checks the nesting on the way. Quoted texts enter the shared DlgWriter as they are met,
 * and the script keeps the value Add returns. An error throws with its line number and yields no
 * bytes, but texts added before it are not taken back.
 */
#include "MlsAssembler.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace drovane::tools {

namespace {

struct CommandInfo {
  const char* name;
  int8_t params;
  uint8_t textMask;  // bit i: parameter i is a text
  bool waits;
};

// The position in this table is the opcode written to the script, so reordering or inserting
// entries changes the output; kElse, kEndIf, kCall and IsIf hold positions too. In textMask, 1
// marks the first parameter, 3 the first two (ASK) and 8 the fourth (SCROLL_TEXT).
constexpr CommandInfo kCommands[] = {
    {"END", 0, 0, false},
    {"IF_FLAG", 2, 0, false},
    {"IF_SWITCH", 2, 0, false},
    {"ELSE", 0, 0, false},
    {"ENDIF", 0, 0, false},
    {"SET_FLAG", 2, 0, false},
    {"SET_SWITCH", 2, 0, false},
    {"LABEL", 1, 0, false},
    {"GOTO", 1, 0, false},
    {"CALL", 1, 0, false},
    {"SHOW_IMAGE", 2, 1, false},
    {"SHOW_IMAGE_AT", 4, 1, false},
    {"SHOW_ANIMATION", 4, 1, false},
    {"FADE_IN", 3, 0, true},
    {"FADE_OUT", 3, 0, true},
    {"PLAY_SOUND", 1, 0, false},
    {"PLAY_BGM", 1, 0, false},
    {"STOP_SOUND", 0, 0, false},
    {"SET_SPEAKER", 1, 0, false},
    {"SET_DIALOG_STYLE", 1, 0, false},
    {"SAY", 1, 1, true},
    {"SPEAKER_ACTION", 2, 0, true},
    {"PLACE_SPEAKER", 3, 0, false},
    {"MOVE_SPEAKER", 2, 0, true},
    {"SPEAKER_EFFECT", 1, 0, false},
    {"SPEAKER_PROPERTY", 2, 0, false},
    {"SPEAKER_STATE", 1, 0, false},
    {"OBJECT_STATE", 3, 0, false},
    {"OBJECT_EFFECT", 4, 0, false},
    {"WARP", 4, 0, false},
    {"CAMERA_FOLLOW", 0, 0, false},
    {"CAMERA_SET", 2, 0, false},
    {"CAMERA_SCROLL", 2, 0, true},
    {"SET_TIME", 1, 0, false},
    {"SET_WEATHER", 1, 0, false},
    {"WAIT_KEY", 0, 0, true},
    {"WAIT", 1, 0, true},
    {"ASK", 2, 3, true},
    {"SAY_YESNO", 1, 1, true},
    {"SYSTEM_MESSAGE", 5, 1, false},
    {"SCROLL_TEXT", 8, 8, true},
    {"VIBRATE", 0, 0, false},
    {"SHAKE_SCREEN", 1, 0, false},
    {"MOVE_NPCS", 4, 0, true},
    {"FLASH", 4, 0, false},
    {"DRAW_BORDER", 9, 0, true},
    {"CLOSE_PORTAL", 2, 0, false},
    {"IF_SWITCH_GREATER", 2, 0, false},
    {"IF_SWITCH_LESS", 2, 0, false},
    {"SHOW_FAIRY", 0, 0, false},
    {"RELEASE_IMAGE", 0, 0, false},
    {"DROP_ITEM", 3, 0, false},
    {"EFFECT_ON_SPEAKER", 3, 0, false},
    {"STEP_SPEAKER", 1, 0, true},
    {"SET_SKIP_LABEL", 1, 0, false},
    {"RETURN_TO_MAIN_MENU", 0, 0, false},
    {"SET_SKILL", 2, 0, false},
    {"GIVE_ITEM", 2, 0, false},
    {"NPCS_ACTION", 4, 0, false},
    {"ADD_PARTICLES", 4, 0, false},
};
constexpr int32_t kCommandCount = static_cast<int32_t>(sizeof(kCommands) / sizeof(kCommands[0]));
static_assert(kCommandCount == 60);

constexpr int32_t kElse = 3;
constexpr int32_t kEndIf = 4;
constexpr int32_t kCall = 9;

// The commands that open a block. One left out here would push nothing, and its ENDIF would be
// refused as having no IF.
bool IsIf(int32_t opcode) { return opcode == 1 || opcode == 2 || opcode == 47 || opcode == 48; }

[[noreturn]] void Fail(size_t line, const std::string& what) {
  throw std::invalid_argument("line " + std::to_string(line) + ": " + what);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words of a line: runs of non-space characters, or "quoted" texts kept with their quotes.
std::vector<std::string_view> Words(std::string_view text, size_t line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    if (IsSpace(text[i])) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    // A text ends at the next quote, with no escapes, so it can't contain a quote itself. SAY
    // "Hello there" gives two words, and the quotes kept on the second tell Assemble that it is a
    // text.
    if (text[i] == '"') {
      while (end < text.size() && text[end] != '"') ++end;
      if (end == text.size()) Fail(line, "a text without its closing quote");
      ++end;
    } else {
      while (end < text.size() && !IsSpace(text[end])) ++end;
    }
    words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// The sign and the 0x prefix are taken off by hand because from_chars reads neither into an
// unsigned value: -0x10 gives -16. A second sign, as in --5, stays in the digits and is refused.
int64_t Number(std::string_view word, size_t line) {
  bool negative = false;
  std::string_view digits = word;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // from_chars stops at the first character it can't use, so comparing end with the end of the
  // word turns away 12ab.
  if (digits.empty() || error == std::errc::invalid_argument || end != digits.data() + digits.size())
    Fail(line, "not a number: " + std::string(word));
  // A value is one 32-bit word, read signed or unsigned.
  if (error == std::errc::result_out_of_range || (negative ? value > 0x80000000ull : value > 0xFFFFFFFFull))
    Fail(line, "a value past 32 bits: " + std::string(word));
  // The range is -2147483648 to 4294967295; -1 and 4294967295 end up as the same stored word.
  return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

}  // namespace

int32_t MlsAssembler::Opcode(std::string_view name) {
  if (name.substr(0, 7) == "SCRIPT_") name.remove_prefix(7);
  for (int32_t i = 0; i < kCommandCount; ++i) {
    if (name == kCommands[i].name) return i;
  }
  return -1;
}

int32_t MlsAssembler::ParamCount(int32_t opcode) {
  return opcode >= 0 && opcode < kCommandCount ? kCommands[opcode].params : -1;
}

std::vector<uint8_t> MlsAssembler::Assemble(std::string_view source) {
  MlsWriter script;
  // Open IF blocks, and whether each has had its ELSE.
  std::vector<bool> blocks;
  size_t line = 0;
  while (!source.empty()) {
    ++line;
    const size_t cut = source.find('\n');
    // With no newline left, cut is npos: substr takes the rest and source becomes empty, so an
    // unterminated last line is assembled too.
    const std::string_view text = source.substr(0, cut);
    source.remove_prefix(cut == std::string_view::npos ? source.size() : cut + 1);
    const std::vector<std::string_view> words = Words(text, line);
    if (words.empty() || words[0][0] == '#') continue;

    const int32_t opcode = Opcode(words[0]);
    if (opcode < 0) Fail(line, "unknown command " + std::string(words[0]));
    const CommandInfo& info = kCommands[opcode];
    if (static_cast<int32_t>(words.size()) - 1 != info.params)
      Fail(line, std::string(info.name) + " takes " + std::to_string(info.params) + " parameters");
    if (!blocks.empty() && (info.waits || opcode == kCall))
      Fail(line, std::string(info.name) + " inside a block");
    if (opcode == kElse) {
      // back() is the innermost open block and is true once it has had an ELSE, so a second ELSE
      // is refused as well. ENDIF pops it, and the outer block goes on with its own state.
      if (blocks.empty() || blocks.back()) Fail(line, "ELSE without its IF");
      blocks.back() = true;
    } else if (opcode == kEndIf) {
      if (blocks.empty()) Fail(line, "ENDIF without its IF");
      blocks.pop_back();
    } else if (IsIf(opcode)) {
      blocks.push_back(false);
    }

    std::vector<int64_t> values;
    for (size_t i = 1; i < words.size(); ++i) {
      const std::string_view word = words[i];
      // Word 0 is the command, so word i is parameter i - 1. For ASK, with mask 3, words 1 and 2
      // may both be texts.
      const bool isText = (info.textMask >> (i - 1) & 1) != 0;
      if (word[0] == '"') {
        if (!isText) Fail(line, "a text where " + std::string(info.name) + " takes a number");
        try {
          values.push_back(texts_.Add(std::string(word.substr(1, word.size() - 2))));
        } catch (const std::invalid_argument& refused) {
          Fail(line, refused.what());
        }
      } else {
        // A number given for a text parameter comes here too and is stored as it is, without
        // asking the DlgWriter whether that text exists.
        values.push_back(Number(word, line));
      }
    }
    script.Add(static_cast<uint32_t>(opcode), values);
  }
  // The line reported is the last one read, not that of the open IF.
  if (!blocks.empty()) Fail(line, "an IF without its ENDIF");
  return script.Build();
}

}  // namespace drovane::tools

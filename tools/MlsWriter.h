#pragma once
// Writer of ".mls" scripts, for tests and the sample pack: raw commands as they are stored
// (little-endian 32-bit fields): the command count, then per command the opcode, the parameter
// count and the (kind, value) pairs. Nothing is checked: any opcode, count or kind can be
// written, 4 + sum(8 + 8P) bytes.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace drovane::tools {

struct MlsParam {
  uint32_t kind = 0;
  uint32_t value = 0;
};

struct MlsCommand {
  uint32_t opcode = 0;
  std::vector<MlsParam> params;
  // Written in place of the number of params when set (a count the pairs do not match).
  std::optional<uint32_t> declaredCount;
};

class MlsWriter {
 public:
  // A command whose values have kind 0.
  MlsWriter& Add(uint32_t opcode, std::initializer_list<int64_t> values = {});
  MlsWriter& Add(uint32_t opcode, const std::vector<int64_t>& values);
  MlsWriter& AddRaw(MlsCommand command);
  // Written in place of the number of commands when set.
  MlsWriter& DeclareCount(int32_t count);
  size_t Count() const { return commands_.size(); }

  std::vector<uint8_t> Build() const;

 private:
  std::vector<MlsCommand> commands_;
  std::optional<int32_t> declaredCount_;
};

}  // namespace drovane::tools

/*
 * Gathers commands in call order and writes them as 32-bit words. Both Add overloads end in
 * AddRaw, which takes a command with its own kinds or declared count. Build only reads the list,
 * so it can be repeated.
 */
#include "MlsWriter.h"

namespace drovane::tools {

namespace {

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

MlsWriter& MlsWriter::Add(uint32_t opcode, std::initializer_list<int64_t> values) {
  return Add(opcode, std::vector<int64_t>(values));
}

MlsWriter& MlsWriter::Add(uint32_t opcode, const std::vector<int64_t>& values) {
  MlsCommand command;
  command.opcode = opcode;
  // Keeps the low 32 bits, so -1 and 4294967295 are both stored as 0xFFFFFFFF.
  for (int64_t value : values) command.params.push_back({0, static_cast<uint32_t>(value)});
  return AddRaw(std::move(command));
}

MlsWriter& MlsWriter::AddRaw(MlsCommand command) {
  commands_.push_back(std::move(command));
  return *this;
}

MlsWriter& MlsWriter::DeclareCount(int32_t count) {
  declaredCount_ = count;
  return *this;
}

std::vector<uint8_t> MlsWriter::Build() const {
  std::vector<uint8_t> out;
  // A declared count replaces this word alone; the commands that follow stay the same.
  PutLe32(out, static_cast<uint32_t>(declaredCount_.value_or(static_cast<int32_t>(commands_.size()))));
  for (const MlsCommand& command : commands_) {
    PutLe32(out, command.opcode);
    PutLe32(out, command.declaredCount.value_or(static_cast<uint32_t>(command.params.size())));
    for (const MlsParam& param : command.params) {
      PutLe32(out, param.kind);
      PutLe32(out, param.value);
    }
  }
  return out;
}

}  // namespace drovane::tools

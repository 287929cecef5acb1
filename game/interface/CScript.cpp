/*
 * Turns the bytes of a script file into a singly linked list of command nodes that the object
 * owns. LoadFile fetches the bytes, hands them to Parse and frees them at once, which works
 * because Parse copies every opcode and parameter. Old nodes go before a new parse starts, and a
 * refused parse leaves the list empty. The base hooks do nothing beyond stepping to the next node.
 */
#include "CScript.h"

#include "DvScriptParamCount.h"
#include "KsAssert.h"
#include "KsFile.h"

#include <new>

namespace {

constexpr const char kUnit[] = "DvGameScript";
constexpr int64_t kCommandHead = 8;
constexpr int64_t kParamBytes = 8;

uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

bool CScript::Begin() { return true; }

bool CScript::End() { return true; }

ScriptNode* CScript::Execute(ScriptNode* node) { return node ? node->next : nullptr; }

CScript::~CScript() { FreeNodes(); }

void CScript::FreeNodes() {
  ScriptNode* node = firstNode;
  while (node) {
    // The link is read before its node is deleted.
    ScriptNode* next = node->next;
    delete[] node->params;
    delete node;
    node = next;
  }
  firstNode = nullptr;
  nodeCount = 0;
}

bool CScript::LoadFile(const char* name) {
  FreeNodes();
  int32_t size = 0;
  uint8_t* bytes = KsLoadDataAuto(name, &size);
  if (!bytes) return false;
  const bool parsed = Parse(bytes, size);
  FreeFileBuffer(bytes);
  return parsed;
}

bool CScript::Parse(const uint8_t* bytes, int32_t length) {
  FreeNodes();
  if (!KsAssertData(kUnit, __LINE__, bytes && length >= 4, kKsWrongParameter)) return false;
  const int32_t count = static_cast<int32_t>(ReadLe32(bytes));
  // An empty script returns before the length check below, so bytes after the count are ignored.
  if (count <= 0) return true;
  const int64_t end = length;
  int64_t at = 4;
  // Every command takes at least its head: a count the bytes cannot hold makes no nodes.
  bool valid = int64_t{count} * kCommandHead <= end - at;
  ScriptNode* last = nullptr;
  for (int32_t i = 0; valid && i < count; ++i) {
    if (end - at < kCommandHead) {
      valid = false;
      break;
    }
    const uint32_t opcode = ReadLe32(bytes + at);
    const uint32_t params = ReadLe32(bytes + at + 4);
    at += kCommandHead;
    // A handler reads its parameters unchecked, and an opcode past the table has no handler.
    if (opcode >= static_cast<uint32_t>(kDvScriptCommandCount) ||
        int64_t{params} < DvScriptParamCount(static_cast<int>(opcode)) || int64_t{params} * kParamBytes > end - at) {
      valid = false;
      break;
    }
    ScriptNode* node = new (std::nothrow) ScriptNode();
    ScriptParam* array = params ? new (std::nothrow) ScriptParam[params] : nullptr;
    // One of the two allocations may have succeeded. This node is not linked yet, so FreeNodes
    // would not reach it and both are deleted here.
    if (!node || (params && !array)) {
      delete node;
      delete[] array;
      KS_ASSERT_IN(kUnit, false, kKsNotEnoughMemory);
      FreeNodes();
      return false;
    }
    node->opcode = opcode;
    node->paramCount = params;
    node->params = array;
    for (uint32_t p = 0; p < params; ++p) {
      array[p].kind = ReadLe32(bytes + at);
      array[p].value = static_cast<int32_t>(ReadLe32(bytes + at + 4));
      at += kParamBytes;
    }
    if (last) last->next = node;
    else firstNode = node;
    last = node;
  }
  // One command with two parameters needs exactly 4 + 8 + 16 = 28 bytes.
  if (!KsAssertData(kUnit, __LINE__, valid && at == end, kKsWrongParameter)) {
    FreeNodes();
    return false;
  }
  // Set last: until here the count stays at the 0 left by FreeNodes.
  nodeCount = count;
  return true;
}

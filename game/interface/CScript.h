#pragma once
// The base script: the command list of an ".mls" file.
//
// ".mls" (little-endian, every field 32 bits): command count N (signed; 0 or less is empty),
// then N commands: opcode, parameter count P, P x (kind, value).
#include "ScriptNode.h"

#include <cstdint>

class CScript {
 public:
  CScript() = default;
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Called once after loading.
  virtual bool Begin();
  // Called when the script stops.
  virtual bool End();
  // Runs node; the node to continue with (the base: the next one).
  virtual ScriptNode* Execute(ScriptNode* node);
  virtual ~CScript();

  // Frees the nodes held and parses the file, read from the data folder or else the resources;
  // false when neither has it or it is refused.
  bool LoadFile(const char* name);
  // Replaces the nodes by the commands of the bytes. Refused (logged, no nodes) unless each count
  // fits the bytes left, every opcode is 0-59 with the parameters its handler reads and the
  // commands fill the length exactly.
  bool Parse(const uint8_t* bytes, int32_t length);
  void FreeNodes();

  int32_t nodeCount = 0;
  ScriptNode* firstNode = nullptr;
};

#pragma once
// The in-game script: runs one command per frame through the command handlers, with the speaker,
// the talk-box style, a picture and the skip label of its commands.
#include "CScript.h"
#include "DvObjectId.h"
#include "DvScriptOpcode.h"
#include "DvScriptParamCount.h"
#include "DvScriptVariables.h"

#include <cstdint>

class CDvCharacter;
class CTxPZxMgr;

class CGameScript : public CScript {
 public:
  enum PictureMode : uint32_t { kPictureImage = 0, kPictureFrame = 1, kPictureAnimation = 2 };

  // Zeroed fields; clears the shared flags and switches and fills the handler table.
  CGameScript();
  // Stop, then the nodes go.
  ~CGameScript() override;

  // Resets the shared variables.
  bool Begin() override;
  bool End() override;
  // The handler of the node's opcode.
  ScriptNode* Execute(ScriptNode* node) override;

  // Stops the script if it runs, loads the file, Begin, the first node current; false when the
  // file is missing or refused or Begin fails.
  bool Load(const char* name);
  // Runs the current command; false once the script has ended.
  bool Step();
  // Ends the script view: the picture goes, no current node, the game controls back, End.
  void Stop();
  // The skip key: to the skip label's LABEL after the current command, closing the talk box.
  void JumpToSkipLabel();
  // The IF commands' block from first; skipping runs nothing up to the first ELSE (which flips it)
  // or ENDIF (whose next is returned). A GOTO leaves the block with its target; a command that
  // waits is returned (logged) and the script waits on it.
  ScriptNode* RunBlock(ScriptNode* first, bool skipping);
  // The character of the speaker id; none (logged) when it is not on the map.
  CDvCharacter* GetSpeaker();
  // The same without the log, for commands that skip a missing speaker.
  CDvCharacter* FindSpeaker() const;
  // The picture of the image commands, while the script holds a sprite set.
  void DrawImage();
  // Flags and switches from the player, the clock, the slot and the quest block.
  void InitVariables();
  void ReleasePicture();

  DvObjectId speakerId{0, 0, 0};
  uint32_t talkStyle = 0;
  CTxPZxMgr* pictureSet = nullptr;
  uint32_t pictureMode = kPictureImage;
  int32_t pictureIndex = 0;
  int32_t pictureX = 0;
  int32_t pictureY = 0;
  uint8_t paused = 0;
  ScriptNode* current = nullptr;
  int32_t skipLabel = 0;

 private:
  // Loaded and begun: only then has the script a view to end.
  bool begun_ = false;
};

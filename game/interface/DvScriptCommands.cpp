/*
 * Implements the script commands as handlers in one table indexed by opcode. A handler returns the
 * node to continue with: usually the next one, a jump target, null to stop, or its own node to be
 * run again while it waits. Waiting commands keep their progress outside the node, in
 * ScriptVariables or in the state of the HUD, camera or figures. Where a handler refuses a
 * parameter, it logs this and the script goes on. Speaker commands act on the figure chosen
 * earlier by CmdSetSpeaker, and picture commands share one sprite set held by the script.
 */
#include "DvScriptCommands.h"

#include "CDvCharacter.h"
#include "CDvEffectObject.h"
#include "CDvFairyObject.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvLayer.h"
#include "CDvMap.h"
#include "CDvMapObject.h"
#include "CDvObject.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CQuestSaveData.h"
#include "CDvResourceMgr.h"
#include "CDvScreenEffMgr.h"
#include "CDvTimeMgr.h"
#include "CDvXlsMgr.h"
#include "CGameScript.h"
#include "CGameScriptMgr.h"
#include "CKsDataTable.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsParticleMgr.h"
#include "CKsSound.h"
#include "CTxPZAMgr.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxMgr.h"
#include "DvGameUtil.h"
#include "DvMotionTrail.h"
#include "DvObjectId.h"
#include "DvScriptOpcode.h"
#include "DvScriptVariables.h"
#include "KsAssert.h"
#include "KsFile.h"
#include "KsKeyCode.h"
#include "KsPzxLoaders.h"
#include "PlatformHooks.h"
#include "ScriptNode.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char kSource[] = "DvScriptCommands";

constexpr uint8_t kAnyType = 0xFF;
constexpr int kFigureLayer = 1;
constexpr int kTile = CDvObject::kTileSize;
constexpr int kMaxUid = 0xFFFE;  // 0xFFFF asks for a new uid
constexpr int kDrawEffectCount = 19;
constexpr int kFirstParticleDef = 1;
constexpr int kHungerLevels = 3;
constexpr int kAlignmentSkillA = 48;
constexpr int kAlignmentSkillB = 49;
constexpr int kAlignmentSlot = 16;
constexpr int kYesNoKeyDelay = 31;
constexpr int kSpeakerEffectSet = CDvEffectObject::kSetEmoticon;
constexpr int kOverHeadGap = 4;
// The track the sound manager skips on some phone models.
constexpr int kQuirkTrack = 103;
constexpr int kVibration = 100;
constexpr int kScrollBand = 10;
constexpr int kScrollBandSteps = 5;
constexpr int kDesignWidth = 240;
// Scrolling text and borders take their y from an area of this height centred on the screen;
// borders do the same in x with the width above.
constexpr int kDesignHeight = 320;
constexpr int kScrollRaise = 20;
constexpr int kBorderRaise = 40;
constexpr int kCameraStep = 8;
constexpr uint32_t kBlack = 0;
constexpr uint32_t kAnswerYes = 1;
constexpr uint32_t kAnswerNo = 2;

DvScriptVariables& Vars() { return ScriptVariables; }

// A refusal is logged and the command skipped; the world's own assertion would end the game.
bool Check(int line, bool condition, const char* message) {
  return KsAssertData(kSource, line, condition, message);
}

ScriptNode* Next(ScriptNode* node) { return node->next; }

int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return std::min(std::max(v, lo), hi); }
int ClampInt(int64_t v) { return static_cast<int>(Clamp64(v, INT32_MIN, INT32_MAX)); }
// Screen coordinates the drawing layer takes (16-bit rectangles).
int ClampCoord(int64_t v) { return static_cast<int>(Clamp64(v, INT16_MIN, INT16_MAX)); }

bool IsDirection(int32_t d) { return d >= 0 && d < CDvObject::kDirectionCount; }

CDvObjectMgr* Objects() { return CDvObjectMgr::Instance(); }
CDvMap* Map() { return CDvMap::Instance(); }
CDvGameUI* Hud() { return CDvGameUI::Instance(); }

int ScreenWidth() {
  const CKsGraphics* g = CKsGraphics::Instance();
  return g ? g->ScreenWidth() : 320;
}
// Below the graphics block's top offset.
int ScreenHeight() {
  const CKsGraphics* g = CKsGraphics::Instance();
  return g ? g->ScreenHeight() : 240;
}

// The key of this frame, when it was pressed this frame; -1 otherwise.
int32_t PressedKey() {
  const CKsInputKey* input = CKsInputKey::Instance();
  return input && input->IsPressed() ? input->Index() : -1;
}
void ConsumeKey() {
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
}

// A text parameter: the low 16 bits index the dialogue texts.
const char* Text(int32_t value) {
  CGameScriptMgr* scripts = CGameScriptMgr::Instance();
  // A null text becomes "", so callers can pass the result on without a test.
  const char* text = scripts ? scripts->GetText(value & 0xFFFF) : nullptr;
  return text ? text : "";
}

// Takes red, green and blue from three parameters in a row, starting at first. The line is the
// caller's, so the log points to the command and not to this helper.
bool Colour(int line, const ScriptNode* node, uint32_t first, uint32_t* pixel) {
  const bool ok = DvScriptColour(node->P(first), node->P(first + 1), node->P(first + 2), pixel);
  if (!ok) Check(line, false, kKsWrongParameter);
  return ok;
}

// Without a map the check fails too, so a caller that gets true may use Map() without testing it.
bool TileInMap(int line, int32_t x, int32_t y) {
  const CDvMap* map = Map();
  return Check(line, map && map->InMap(x, y), kKsOutOfArrayIndex);
}

bool ItemInTable(int line, int32_t id) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsItem) : nullptr;
  // A table that is not there counts as 0 rows, which refuses every id.
  const int32_t rows = table ? table->GetRowCount() : 0;
  return Check(line, id >= 0 && id < rows, kKsOutOfArrayIndex);
}

// The object of layer 0-2 and uid, any type; none past 16 bits.
CDvObject* FindAt(int32_t layer, int64_t uid) {
  CDvObjectMgr* objects = Objects();
  // The uid arrives in 64 bits, so a number plus its offset is tested before it is narrowed to 16
  // bits and cannot wrap onto another object.
  if (!objects || uid < 0 || uid > kMaxUid) return nullptr;
  const DvObjectId id{kAnyType, static_cast<uint8_t>(layer), static_cast<uint16_t>(uid)};
  return objects->FindObject(id.Word());
}

// Relies on the type order: types up to DvObjBoss are treated as characters, and DvScriptFindNpc
// casts on the strength of this test.
bool IsFigure(const CDvObject* o) { return o && o->id.type <= DvObjBoss; }

// The object OBJECT_STATE and OBJECT_EFFECT address: layer and number, 2 more on layer 1.
CDvObject* NumberedObject(int32_t layer, int32_t number) {
  // Number 0 on layer 1 is uid 2, while on the other layers the number is the uid itself.
  return FindAt(layer, int64_t{number} + (layer == kFigureLayer ? 2 : 0));
}

// The direction of a step from the figure's tile toward a tile; -1 when it stands there.
int DirectionTo(const CDvCharacter& c, int32_t x, int32_t y) { return Direction4(x - c.tileX, y - c.tileY); }
bool InStep(const CDvCharacter& c) { return c.forcedMove != 0; }
// Facing and way are separate so that a figure can step sideways or backwards without turning, as
// CmdSpeakerAction does.
void StartStep(CDvCharacter& c, int facing, int way) { c.Move(facing, way, -1, kTile, false); }
void StandStill(CDvCharacter& c) { c.Stand(c.direction, false, true, -1, -1); }

// --- flow ---

ScriptNode* CmdEnd(CGameScript& s, ScriptNode*) {
  // Speaker, dialogue style and skip label live in the script object and would otherwise outlast
  // this run. The camera goes back to the player because CmdCameraFollow may have moved it to
  // someone else.
  s.skipLabel = 0;
  s.speakerId = DvObjectId::FromWord(0);
  s.talkStyle = 0;
  if (CDvObjectMgr* objects = Objects()) objects->SetCameraTarget(objects->GetPlayer());
  return nullptr;
}

// An IF whose index lies outside its array is logged and counts as false.
ScriptNode* CmdIfFlag(CGameScript& s, ScriptNode* node) {
  const int32_t i = node->P(0);
  const bool known = Check(__LINE__, i >= 0 && i < DvScriptVariables::kFlagCount, kKsOutOfArrayIndex);
  // The second argument is the condition negated. known is tested first, so an index outside the
  // array is not read.
  return s.RunBlock(node->next, !(known && Vars().flags[i] == node->P(1)));
}

bool SwitchIndex(int line, int32_t i) {
  return Check(line, i >= 0 && i < DvScriptVariables::kSwitchCount, kKsOutOfArrayIndex);
}

ScriptNode* CmdIfSwitch(CGameScript& s, ScriptNode* node) {
  const int32_t i = node->P(0);
  const bool known = SwitchIndex(__LINE__, i);
  return s.RunBlock(node->next, !(known && Vars().switches[i] == node->P(1)));
}

ScriptNode* CmdIfSwitchGreater(CGameScript& s, ScriptNode* node) {
  const int32_t i = node->P(0);
  const bool known = SwitchIndex(__LINE__, i);
  // Strict: a switch equal to the parameter counts as false.
  return s.RunBlock(node->next, !(known && Vars().switches[i] > node->P(1)));
}

ScriptNode* CmdIfSwitchLess(CGameScript& s, ScriptNode* node) {
  const int32_t i = node->P(0);
  const bool known = SwitchIndex(__LINE__, i);
  // Strict as well, so a switch holding 3 compared with 3 fails both this test and the greater
  // one.
  return s.RunBlock(node->next, !(known && Vars().switches[i] < node->P(1)));
}

// Serves the marker opcodes else, end-if and label, which do nothing when reached in sequence.
ScriptNode* CmdNothing(CGameScript&, ScriptNode* node) { return Next(node); }

ScriptNode* CmdSetFlag(CGameScript&, ScriptNode* node) {
  // Setting wraps the index where the IF commands refuse it: -1 writes the last flag. The value
  // keeps its low 8 bits, so 256 stores 0.
  Vars().flags[DvScriptWrapIndex(node->P(0), DvScriptVariables::kFlagCount)] = static_cast<uint8_t>(node->P(1));
  return Next(node);
}

ScriptNode* CmdSetSwitch(CGameScript&, ScriptNode* node) {
  // The low byte is taken as signed, so a parameter of 200 is stored as -56 and later comparisons
  // see -56.
  Vars().switches[DvScriptWrapIndex(node->P(0), DvScriptVariables::kSwitchCount)] =
      static_cast<int8_t>(static_cast<uint8_t>(node->P(1)));
  return Next(node);
}

ScriptNode* CmdGoto(CGameScript& s, ScriptNode* node) {
  const int32_t label = node->P(0);
  // The search starts at the first node, so jumps backwards work too and the first of two equal
  // labels wins. Execution resumes behind the label.
  for (ScriptNode* n = s.firstNode; n; n = n->next) {
    if (n->opcode == SCRIPT_LABEL && n->paramCount >= 1 && n->P(0) == label) return n->next;
  }
  // An unknown label leaves no node to continue with.
  return nullptr;
}

ScriptNode* CmdCall(CGameScript&, ScriptNode* node) {
  char name[32];
  // Script 7 becomes "script/007.mls".
  WipiFormat(name, sizeof name, "script/%03d.mls", static_cast<int>(node->P(0)));
  if (CGameScriptMgr* scripts = CGameScriptMgr::Instance()) scripts->StartScript(name);
  return Next(node);
}

// --- pictures ---

// Sprite-set names come from the data: no way out of the resources or the data folder.
bool SafeSetName(const char* name) {
  if (!name || !*name || name[0] == '/' || name[0] == '\\') return false;
  return !std::strstr(name, "..") && !std::strchr(name, ':');
}

int32_t PictureCount(const CTxPZxMgr* set, uint32_t mode) {
  // A set or list that is not loaded counts as 0 pictures, so TakePicture refuses every index for
  // it.
  if (!set) return 0;
  switch (mode) {
    case CGameScript::kPictureImage: return set->images ? set->images->cacheCount : 0;
    case CGameScript::kPictureFrame: return set->frames ? set->frames->cacheCount : 0;
    default: return set->anis ? set->anis->cacheCount : 0;
  }
}

// The script's set, loaded from text p0 when it holds none; none when it cannot be (no
// picture). loaded tells whether this command loaded it.
CTxPZxMgr* PictureSet(CGameScript& s, const ScriptNode* node, bool* loaded) {
  *loaded = false;
  // A set already held is used whatever name this command gives. CmdReleaseImage has to run before
  // a different set can be shown.
  if (s.pictureSet) return s.pictureSet;
  const char* name = Text(node->P(0));
  if (!Check(__LINE__, SafeSetName(name), kKsWrongParameter)) return nullptr;
  // A set that does not prepare would end the game in the loader.
  if (!KsResourceExists(name, nullptr)) return nullptr;
  s.pictureSet = LoadTbxPzx(name, true, false);
  *loaded = s.pictureSet != nullptr;
  return s.pictureSet;
}

// The set and the index checked for the mode; false leaves the script as it was (a set this
// command loaded goes again).
bool TakePicture(CGameScript& s, const ScriptNode* node, uint32_t mode, bool* loaded) {
  CTxPZxMgr* set = PictureSet(s, node, loaded);
  if (!set) return false;
  const int32_t index = node->P(1);
  if (!Check(__LINE__, index >= 0 && index < PictureCount(set, mode), kKsOutOfArrayIndex)) {
    // A set loaded by an earlier command stays, together with the picture it was showing.
    if (*loaded) s.ReleasePicture();
    return false;
  }
  // Mode and index change together and only after the check, because the index has a meaning only
  // within its mode.
  s.pictureMode = mode;
  s.pictureIndex = index;
  return true;
}

ScriptNode* CmdShowImage(CGameScript& s, ScriptNode* node) {
  bool loaded = false;
  if (!TakePicture(s, node, CGameScript::kPictureImage, &loaded)) return Next(node);
  // The count can be valid while the cache or its entry is null. The width then counts as 0.
  CTxPZxBitmap* image = s.pictureSet->images->cache ? s.pictureSet->images->cache[s.pictureIndex] : nullptr;
  // Drawn at double size: centred.
  s.pictureX = ScreenWidth() / 2 - (image ? image->GetWidth() : 0);
  s.pictureY = 0;
  return Next(node);
}

ScriptNode* CmdShowImageAt(CGameScript& s, ScriptNode* node) {
  bool loaded = false;
  if (!TakePicture(s, node, CGameScript::kPictureFrame, &loaded)) return Next(node);
  s.pictureX = node->P(2);
  s.pictureY = node->P(3);
  return Next(node);
}

ScriptNode* CmdShowAnimation(CGameScript& s, ScriptNode* node) {
  bool loaded = false;
  if (!TakePicture(s, node, CGameScript::kPictureAnimation, &loaded)) return Next(node);
  // Started only by the command that loaded the set, so a second command on the same set does not
  // restart what is playing. The loop covers the whole set, not just the chosen index, so later
  // commands can switch to another animation that already has its state.
  if (loaded && s.pictureSet->anis && s.pictureSet->anis->cache) {
    for (int32_t i = 0; i < s.pictureSet->anis->cacheCount; ++i) {
      CTxPZxAni* ani = s.pictureSet->anis->cache[i];
      // An animation without a state is passed over and the rest still start.
      if (!ani || !ani->CreateState()) continue;
      ani->Stop(true);
      ani->Play(true);
    }
  }
  s.pictureX = node->P(2);
  s.pictureY = node->P(3);
  return Next(node);
}

ScriptNode* CmdReleaseImage(CGameScript& s, ScriptNode* node) {
  s.ReleasePicture();
  return Next(node);
}

// --- screen and sound ---

ScriptNode* Fade(ScriptNode* node, int32_t kind) {
  uint32_t colour = 0;
  if (!Colour(__LINE__, node, 0, &colour)) return Next(node);
  CDvScreenEffMgr* effects = CDvScreenEffMgr::Instance();
  if (!effects) return Next(node);
  // Waits for an effect already running, then starts its own and moves on without waiting for that
  // one to end. A second fade command therefore queues behind the first.
  if (effects->State() == CDvScreenEffMgr::kRunning) return node;
  effects->Start(kind, colour);
  return Next(node);
}

ScriptNode* CmdFadeIn(CGameScript&, ScriptNode* node) { return Fade(node, CDvScreenEffMgr::kFadeFromBlack); }
ScriptNode* CmdFadeOut(CGameScript&, ScriptNode* node) { return Fade(node, CDvScreenEffMgr::kFadeToBlack); }

ScriptNode* CmdPlaySound(CGameScript&, ScriptNode* node) {
  if (CKsSound* sound = CKsSound::Instance()) sound->Play(node->P(0), -1, false);
  return Next(node);
}

ScriptNode* CmdPlayBgm(CGameScript&, ScriptNode* node) {
  CKsSound* sound = CKsSound::Instance();
  if (sound && !(node->P(0) == kQuirkTrack && KsIsBgmQuirkModel())) sound->Play(node->P(0), -1, true);
  return Next(node);
}

ScriptNode* CmdStopSound(CGameScript&, ScriptNode* node) {
  if (CKsSound* sound = CKsSound::Instance()) sound->StopBgm();
  return Next(node);
}

ScriptNode* CmdVibrate(CGameScript&, ScriptNode* node) {
  if (CKsSound* sound = CKsSound::Instance()) sound->Vibrate(kVibration, kVibration);
  return Next(node);
}

ScriptNode* CmdShake(CGameScript&, ScriptNode* node) {
  if (CDvMap* map = Map()) map->SetShake(node->P(0));
  return Next(node);
}

ScriptNode* CmdFlash(CGameScript&, ScriptNode* node) {
  uint32_t colour = 0;
  if (!Colour(__LINE__, node, 0, &colour)) return Next(node);
  if (CDvScreenEffMgr* effects = CDvScreenEffMgr::Instance()) effects->SetFlash(colour, node->P(3), 0);
  return Next(node);
}

ScriptNode* CmdSetTime(CGameScript&, ScriptNode* node) {
  CDvTimeMgr* clock = CDvTimeMgr::Instance();
  // The call inside the check does the work. A refused minute is logged and the script goes on.
  if (clock) Check(__LINE__, clock->SetMinute(node->P(0)), kKsWrongParameter);
  return Next(node);
}

ScriptNode* CmdSetWeather(CGameScript&, ScriptNode* node) {
  if (CDvMap* map = Map()) map->SetWeather(node->P(0));
  return Next(node);
}

ScriptNode* CmdSystemMessage(CGameScript&, ScriptNode* node) {
  uint32_t colour = 0;
  // The colour sits in parameters 1 to 3, behind the text index.
  if (!Colour(__LINE__, node, 1, &colour)) return Next(node);
  if (CDvGameUI* hud = Hud()) hud->SetNotice(Text(node->P(0)), colour, node->P(4));
  return Next(node);
}

// --- the speaker ---

ScriptNode* CmdSetSpeaker(CGameScript& s, ScriptNode* node) {
  const int32_t n = node->P(0);
  if (n == 0) {
    // Number 0 means no speaker.
    s.speakerId = DvObjectId::FromWord(0);
  } else {
    // An NPC past the map's count would wrap the uid onto anyone, the hero included.
    if (!Check(__LINE__, n >= 1 && n <= DvScriptNpcCount(), kKsOutOfArrayIndex)) return Next(node);
    const CDvLayer* layer = Map() ? Map()->Layer(kFigureLayer) : nullptr;
    // The same numbering as in DvScriptFindNpc, and the two must stay equal: with 10 objects on
    // the layer, NPC 3 has uid 10 + 3 + 1 = 14.
    const int64_t uid = int64_t{layer ? layer->objectCount : 0} + n + 1;
    if (!Check(__LINE__, uid <= kMaxUid, kKsOutOfArrayIndex)) return Next(node);
    s.speakerId = DvObjectId{kAnyType, static_cast<uint8_t>(kFigureLayer), static_cast<uint16_t>(uid)};
  }
  // Choosing a speaker resets the style, so a script has to set the dialogue style after the
  // speaker. A refused number returns earlier and leaves both as they were.
  s.talkStyle = 0;
  return Next(node);
}

ScriptNode* CmdSetDialogStyle(CGameScript& s, ScriptNode* node) {
  s.talkStyle = static_cast<uint32_t>(node->P(0));
  return Next(node);
}

ScriptNode* CmdSay(CGameScript& s, ScriptNode* node) {
  CDvCharacter* speaker = s.GetSpeaker();
  CDvGameUI* hud = Hud();
  // Without a speaker the box would never open and the command would wait for ever.
  if (!speaker || !hud) return Next(node);
  // The HUD holds this command's progress: the first call finds no box and opens one, and later
  // calls handle keys until the box is gone.
  if (!hud->IsTalkUp()) {
    hud->TalkOpen(speaker, Text(node->P(0)), static_cast<int32_t>(s.talkStyle), false);
    // If the box did not open, waiting on it would start the command afresh on each call.
    return hud->IsTalkUp() ? node : Next(node);
  }
  const int32_t key = PressedKey();
  if (key < 0) return node;
  hud->TalkNextPage(key);
  // "#" is left for the skip jump.
  if (key != KS_KEYIDX_HASH) ConsumeKey();
  return hud->IsTalkUp() ? node : Next(node);
}

ScriptNode* CmdAsk(CGameScript&, ScriptNode* node) {
  CDvGameUI* hud = Hud();
  if (!hud) return Next(node);
  if (!hud->IsTalkUp()) {
    // Both texts share the one fetch buffer: the title is copied first.
    char title[DvScriptVariables::kTextSize] = {};
    // A title index of 0 or less leaves the title empty.
    if (node->P(0) > 0) WipiFormat(title, sizeof title, "%s", Text(node->P(0)));
    hud->TalkOpenText(title, Text(node->P(1)), false);
    return hud->IsTalkUp() ? node : Next(node);
  }
  const int32_t key = PressedKey();
  if (key >= 0) hud->TalkNextPage(key);
  return hud->IsTalkUp() ? node : Next(node);
}

// The answer field of the slot of the quest whose script is pending, while that quest is
// carried.
void SetPendingAnswer(uint32_t answer) {
  const CGameScriptMgr* scripts = CGameScriptMgr::Instance();
  CDvQuestMgr* quests = CDvQuestMgr::Instance();
  const uint32_t quest = scripts ? scripts->PendingQuest() : 0;
  // Empty slots hold quest 0, so without this test an answer given with no quest pending would
  // land in the first empty slot.
  if (!quests || quest == 0) return;
  for (QuestSlot& slot : quests->slots) {
    // Compared as the low 16 bits, the same rule as QuestSlot::Holds.
    if ((slot.quest & 0xFFFF) != (quest & 0xFFFF)) continue;
    slot.answer = answer;
    return;
  }
}

ScriptNode* CmdSayYesNo(CGameScript& s, ScriptNode* node) {
  CDvCharacter* speaker = s.GetSpeaker();
  CDvGameUI* hud = Hud();
  if (!speaker || !hud) return Next(node);
  DvScriptVariables& v = Vars();
  if (!hud->IsTalkUp()) {
    // Restarted with each new box, since the counter is shared by all yes/no questions.
    v.yesNoDelay = 0;
    hud->TalkOpen(speaker, Text(node->P(0)), static_cast<int32_t>(s.talkStyle), true);
    // The key of this frame is dropped, so the press that ended the line before does not carry
    // over into the question.
    ConsumeKey();
    return hud->IsTalkUp() ? node : Next(node);
  }
  // Keys are ignored for the first 30 frames.
  if (v.yesNoDelay < kYesNoKeyDelay) ++v.yesNoDelay;
  // Calls 1 to 30 after opening raise the counter to at most 30 and return here. Call 31 raises it
  // to 31 and is the first to read a key.
  if (v.yesNoDelay < kYesNoKeyDelay) return node;
  const int32_t key = PressedKey();
  if (key >= 0) hud->TalkNextPage(key);
  if (hud->IsTalkUp()) return node;
  // Read once the box has closed. Choice 0 is yes, and other values count as no.
  const bool yes = hud->Talk().choice == 0;
  SetPendingAnswer(yes ? kAnswerYes : kAnswerNo);
  // The answer goes to flag 0 as well, so the script can branch on it with a flag test even when
  // no quest is pending.
  v.flags[0] = yes ? 1 : 0;
  return Next(node);
}

ScriptNode* CmdSpeakerAction(CGameScript& s, ScriptNode* node) {
  CDvCharacter* speaker = s.FindSpeaker();
  if (!speaker) return Next(node);
  // The current animation plays to its end before the new action starts, so several actions in a
  // row run one after another.
  if (!speaker->IsAnimFinished()) return node;
  const int32_t action = node->P(0);
  const int32_t value = node->P(1);
  // The value has to be a direction for every action, including those passed on to SetAction by
  // the default case.
  if (!Check(__LINE__, action >= 0 && IsDirection(value), kKsWrongParameter)) return Next(node);
  switch (action) {
    case 0: speaker->Stand(value, true, true, -1, -1); break;
    // Keeps the present facing and moves along value, so the speaker can back away from someone.
    case 1: StartStep(*speaker, speaker->direction, value); break;
    case 3:
    case 4:
      // The figure is turned before it is hit. Action 3 passes 1 to OnHit and action 4 passes 3.
      speaker->direction = static_cast<int8_t>(value);
      speaker->OnHit(action == 3 ? 1 : 3, nullptr, 0);
      break;
    default: speaker->SetAction(action, value); break;
  }
  return Next(node);
}

ScriptNode* CmdPlaceSpeaker(CGameScript& s, ScriptNode* node) {
  CDvCharacter* speaker = s.FindSpeaker();
  if (!speaker) return Next(node);
  if (!TileInMap(__LINE__, node->P(0), node->P(1))) return Next(node);
  if (!Check(__LINE__, IsDirection(node->P(2)), kKsWrongParameter)) return Next(node);
  speaker->WarpTo(node->P(0), node->P(1), node->P(2));
  return Next(node);
}

ScriptNode* CmdMoveSpeaker(CGameScript& s, ScriptNode* node) {
  CDvCharacter* speaker = s.FindSpeaker();
  if (!speaker) return Next(node);
  if (!TileInMap(__LINE__, node->P(0), node->P(1))) return Next(node);
  // Worked out anew on each call from the tile the speaker is on now, so a long walk is a chain of
  // single tile steps that follows the remaining distance.
  const int way = DirectionTo(*speaker, node->P(0), node->P(1));
  // A step under way is left to finish before arrival is judged, so the command ends only when the
  // speaker has stopped moving.
  if (InStep(*speaker)) return node;
  if (way < 0) {
    StandStill(*speaker);
    return Next(node);
  }
  StartStep(*speaker, way, way);
  // Stays on this command even after starting the last step; a later call finds no way left and
  // ends it.
  return node;
}

void EffectOnSpeaker(CDvCharacter* speaker, int32_t set, int32_t animation, int32_t height) {
  if (CDvObjectMgr* objects = Objects()) {
    objects->CreateEffectOnObject(speaker, 0, 1, height, set, animation, kFigureLayer, false, -1,
                                  CDvEffectObject::kNoHeightMode);
  }
}

ScriptNode* CmdSpeakerEffect(CGameScript& s, ScriptNode* node) {
  if (CDvCharacter* speaker = s.FindSpeaker()) {
    // The effect floats a small gap above the top of the sprite, so its height follows the size of
    // the speaker.
    EffectOnSpeaker(speaker, kSpeakerEffectSet, node->P(0), speaker->GetSpriteTop() + kOverHeadGap);
  }
  return Next(node);
}

ScriptNode* CmdEffectOnSpeaker(CGameScript& s, ScriptNode* node) {
  const int32_t set = node->P(2);
  // Two separate ranges are accepted, and set numbers between kSetSkill and kSetBattle are
  // refused.
  const bool known = (set >= CDvEffectObject::kSetCommon && set <= CDvEffectObject::kSetSkill) ||
                     (set >= CDvEffectObject::kSetBattle && set <= CDvEffectObject::kSetEmoticon);
  if (!Check(__LINE__, known, kKsOutOfArrayIndex)) return Next(node);
  if (CDvCharacter* speaker = s.FindSpeaker()) EffectOnSpeaker(speaker, set, node->P(0), node->P(1));
  return Next(node);
}

ScriptNode* CmdSpeakerProperty(CGameScript& s, ScriptNode* node) {
  CDvCharacter* speaker = s.FindSpeaker();
  if (!speaker) return Next(node);
  const int32_t value = node->P(1);
  const CDvPlayer* player = DvHero();
  // The maximum comes from the player even when the speaker is an NPC. The speaker's own values
  // serve only when there is no player.
  const CDvCharacter& measure = player ? static_cast<const CDvCharacter&>(*player) : *speaker;
  // Guards the casts to CDvPlayer below: hunger and alignment are skipped for other speakers.
  const bool isPlayer = speaker->id.type == DvObjHero;
  switch (node->P(0)) {
    // The value is a switch, not an amount: 0 empties the points and anything else fills them to
    // the maximum.
    case 0: speaker->hp = value != 0 ? measure.GetMaxHP() : 0; break;
    case 1: speaker->SetSP(value != 0 ? measure.GetMaxSP() : 0); break;
    case 2: speaker->invulnerable = value != 0 ? 1 : 0; break;
    case 3:
      if (!isPlayer) break;
      if (!Check(__LINE__, value >= 0 && value < kHungerLevels, kKsWrongParameter)) break;
      static_cast<CDvPlayer*>(speaker)->SetHungerLevel(value, false);
      break;
    case 4:
      if (!isPlayer) break;
      // A change and not a new value, kept within 0 to 100: alignment 90 with 20 gives 100, and 10
      // with -30 gives 0. The sum is made in 64 bits so that a large parameter cannot overflow
      // before the clamp.
      static_cast<CDvPlayer*>(speaker)->SetAlignment(
          static_cast<int32_t>(Clamp64(int64_t{static_cast<CDvPlayer*>(speaker)->GetAlignment()} + value, 0, 100)));
      break;
    default: break;
  }
  return Next(node);
}

ScriptNode* CmdSpeakerState(CGameScript& s, ScriptNode* node) {
  if (CDvCharacter* speaker = s.FindSpeaker()) {
    // Exactly 1 shows the speaker and other values hide it, unlike CmdObjectState, where anything
    // but 0 shows.
    const bool shown = node->P(0) == 1;
    speaker->SetActiveVisible(shown, shown);
    // The tile mark follows visibility, so a hidden speaker no longer marks the tile it stands on.
    speaker->MarkTile(shown);
  }
  return Next(node);
}

ScriptNode* CmdStepSpeaker(CGameScript& s, ScriptNode* node) {
  const int32_t way = node->P(0);
  if (!Check(__LINE__, IsDirection(way), kKsWrongParameter)) return Next(node);
  CDvCharacter* speaker = s.FindSpeaker();
  if (!speaker) return Next(node);
  // Waits for an earlier step but not for its own. Consecutive step commands therefore run in
  // order, and the command after the last one starts while the speaker is still walking.
  if (InStep(*speaker)) return node;
  StartStep(*speaker, way, way);
  return Next(node);
}

// --- objects ---

bool LayerIndex(int line, int32_t layer) {
  return Check(line, layer >= 0 && layer < CDvObjectMgr::kLayerCount, kKsOutOfArrayIndex);
}

ScriptNode* CmdObjectState(CGameScript&, ScriptNode* node) {
  // The layer is the third parameter here but the first in CmdObjectEffect.
  if (!LayerIndex(__LINE__, node->P(2))) return Next(node);
  CDvObject* o = NumberedObject(node->P(2), node->P(0));
  if (!o) return Next(node);
  const bool shown = node->P(1) != 0;
  o->SetActiveVisible(shown, shown);
  // Map objects mark their tile only when they block; figures always stand on theirs.
  const bool blocks = o->id.type == DvObjMapObject ? static_cast<CDvMapObject*>(o)->IsBlocking() : IsFigure(o);
  o->MarkTile(shown && blocks);
  return Next(node);
}

ScriptNode* CmdObjectEffect(CGameScript&, ScriptNode* node) {
  if (!LayerIndex(__LINE__, node->P(0))) return Next(node);
  const int32_t effect = node->P(2);
  if (!Check(__LINE__, effect >= 0 && effect < kDrawEffectCount, kKsOutOfArrayIndex)) return Next(node);
  if (CDvObject* o = NumberedObject(node->P(0), node->P(1))) {
    o->SetTint(static_cast<uint8_t>(effect), static_cast<uint32_t>(node->P(3)));
  }
  return Next(node);
}

ScriptNode* CmdDropItem(CGameScript&, ScriptNode* node) {
  // Parameters come as item, then tile, while CreateFieldItem takes the tile first.
  if (!ItemInTable(__LINE__, node->P(0)) || !TileInMap(__LINE__, node->P(1), node->P(2))) return Next(node);
  if (CDvObjectMgr* objects = Objects()) objects->CreateFieldItem(node->P(1), node->P(2), node->P(0), 0);
  return Next(node);
}

ScriptNode* CmdGiveItem(CGameScript&, ScriptNode* node) {
  if (!ItemInTable(__LINE__, node->P(0))) return Next(node);
  CDvItemMgr* items = CDvItemMgr::Instance();
  if (!items) return Next(node);
  CDvItem item;
  item.InitFromTable(node->P(0));
  // Clamped before the cast, because 256 narrowed to a byte would become 0.
  item.quantity = static_cast<uint8_t>(std::clamp(node->P(1), 0, CDvItem::kMaxQuantity));
  items->AddItem(item, 0, false, true);
  return Next(node);
}

ScriptNode* CmdShowFairy(CGameScript&, ScriptNode* node) {
  CDvObjectMgr* objects = Objects();
  CDvFairyObject* fairy = objects ? objects->GetFairy() : nullptr;
  const CDvPlayer* player = DvHero();
  // An alignment of 49 gives type 1, and 50 gives type 0.
  if (fairy && player) fairy->SetFairyType(player->GetAlignment() < 50 ? 1 : 0);
  return Next(node);
}

ScriptNode* CmdAddParticles(CGameScript&, ScriptNode* node) {
  const int32_t definition = node->P(3);
  // Definitions are numbered from 1, so the count itself is still a valid number.
  if (!Check(__LINE__, definition >= kFirstParticleDef && definition <= CDvResourceMgr::kParticleDefCount,
             kKsWrongParameter)) {
    return Next(node);
  }
  CKsParticleMgr* particles = CKsParticleMgr::Instance();
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  if (particles && resources) {
    particles->AddEmitter(resources->GetParticleDef(definition), node->P(0), node->P(1), node->P(2), -1, false,
                          false, false);
  }
  return Next(node);
}

// --- NPC groups ---

// The NPCs first..last that the current map has (the range clamped to 1..count), in order.
template <typename Visit>
void ForEachNpc(int32_t first, int32_t last, Visit visit) {
  const int64_t from = std::max<int64_t>(first, 1);
  const int64_t to = std::min<int64_t>(last, DvScriptNpcCount());
  // The 64-bit counter can pass the largest 32-bit last without overflowing. A reversed range
  // visits nobody, and numbers without a figure are skipped.
  for (int64_t n = from; n <= to; ++n) {
    if (CDvCharacter* npc = DvScriptFindNpc(static_cast<int32_t>(n))) visit(static_cast<int32_t>(n), *npc);
  }
}

ScriptNode* CmdMoveNpcs(CGameScript&, ScriptNode* node) {
  const int32_t first = node->P(0), last = node->P(1);
  // An empty range has to leave here: the visit below would find nobody, done would stay false and
  // the command would repeat for ever.
  if (first > last) return Next(node);
  const int32_t x = node->P(2), y = node->P(3);
  if (!TileInMap(__LINE__, x, y)) return Next(node);
  // The first NPC leads: the group walks its way until it stands on the tile.
  const CDvCharacter* leader = DvScriptFindNpc(first);
  // With no leader the way is -1, so the others are told to stand and the command can end.
  const int way = leader ? DirectionTo(*leader, x, y) : -1;
  bool done = false;
  ForEachNpc(first, last, [&](int32_t, CDvCharacter& npc) {
    if (InStep(npc)) return;  // the step goes on by itself
    if (way < 0) {
      StandStill(npc);
      // One figure brought to a stand is enough to finish. Others still in a step complete it
      // while the script goes on.
      done = true;
    } else {
      // Each NPC takes the leader's direction and not its own way to the tile, which keeps the
      // group's formation.
      StartStep(npc, way, way);
    }
  });
  return done ? Next(node) : node;
}

ScriptNode* CmdNpcsAction(CGameScript&, ScriptNode* node) {
  const int32_t first = node->P(0), last = node->P(1);
  if (first > last) return Next(node);
  // Tested once before the loop, so a bad direction changes none of the NPCs.
  if (!Check(__LINE__, IsDirection(node->P(3)), kKsWrongParameter)) return Next(node);
  ForEachNpc(first, last, [&](int32_t, CDvCharacter& npc) { npc.SetAction(node->P(2), node->P(3)); });
  return Next(node);
}

// --- map and camera ---

ScriptNode* CmdClosePortal(CGameScript&, ScriptNode* node) {
  CDvMap* map = Map();
  if (!map) return Next(node);
  const int32_t i = node->P(0);
  if (!Check(__LINE__, i >= 0 && i < map->AreaCount(), kKsOutOfArrayIndex)) return Next(node);
  map->SetAreaClosed(i, node->P(1) != 0);
  return Next(node);
}

ScriptNode* CmdWarp(CGameScript&, ScriptNode* node) {
  CDvMap* map = Map();
  if (!map) return Next(node);
  // With 0 the other parameters are ignored and no next map is set here, but the change below
  // still runs.
  if (node->P(0) != 0) {
    if (!Check(__LINE__, IsDirection(node->P(3)), kKsWrongParameter)) return Next(node);
    // The map logs a map or tile it cannot take.
    if (!map->SetNextMap(node->P(0), node->P(1), node->P(2), node->P(3))) return Next(node);
  }
  // Reached only when the destination was accepted or none was given, so a refused map starts
  // neither the map change nor the fade.
  map->TakePendingArrival();
  if (CDvObjectMgr* objects = Objects()) objects->SetMapChangePending(1);
  if (CDvScreenEffMgr* effects = CDvScreenEffMgr::Instance()) effects->Start(CDvScreenEffMgr::kFadeFromBlack, kBlack);
  return Next(node);
}

ScriptNode* CmdCameraFollow(CGameScript& s, ScriptNode* node) {
  CDvCharacter* speaker = s.FindSpeaker();
  CDvObjectMgr* objects = Objects();
  // The camera stays with the speaker until another camera command or CmdEnd changes it.
  if (speaker && objects) objects->SetCameraTarget(speaker);
  return Next(node);
}

ScriptNode* CmdCameraSet(CGameScript&, ScriptNode* node) {
  if (!TileInMap(__LINE__, node->P(0), node->P(1))) return Next(node);
  if (CDvObjectMgr* objects = Objects()) objects->FixCamera();
  // Aims at the middle of the tile. Map() needs no test because TileInMap has already failed
  // without a map.
  Map()->SetCamera(kTile * node->P(0) + kTile / 2, kTile * node->P(1) + kTile / 2);
  return Next(node);
}

// Integer division drops the remainder toward zero: 61 becomes 56 and -5 becomes 0.
int32_t RoundTo8(int32_t v) { return v / kCameraStep * kCameraStep; }

ScriptNode* CmdCameraScroll(CGameScript&, ScriptNode* node) {
  if (!TileInMap(__LINE__, node->P(0), node->P(1))) return Next(node);
  CDvMap* map = Map();
  if (CDvObjectMgr* objects = Objects()) objects->FixCamera();
  // Half a view is the smallest centre allowed and is applied last, so it wins on a map smaller
  // than the screen: a 200 wide map in a 320 wide view gives min(.., 40), then max(40, 160) = 160.
  const int32_t vw = ScreenWidth(), vh = ScreenHeight();
  // The target centre keeps the view inside the map.
  const int32_t tx =
      RoundTo8(std::max(std::min(kTile * node->P(0) + kTile / 2, kTile * map->Width() - vw / 2), vw / 2));
  const int32_t ty =
      RoundTo8(std::max(std::min(kTile * node->P(1) + kTile / 2, kTile * map->Height() - vh / 2), vh / 2));
  // The current centre is put on the same grid of 8 as the target. Otherwise steps of 8 could jump
  // back and forth across it without meeting it.
  int32_t x = RoundTo8(vw / 2 + map->CameraX());
  int32_t y = RoundTo8(vh / 2 + map->CameraY());
  if (x == tx && y == ty) return Next(node);
  // Both axes move in the same call, so the path is diagonal until one of them arrives. From 96 to
  // 120 the calls set 104, 112 and 120, and the fourth ends the command.
  if (x != tx) x += x < tx ? kCameraStep : -kCameraStep;
  if (y != ty) y += y < ty ? kCameraStep : -kCameraStep;
  map->SetCamera(x, y);
  return node;
}

// --- waiting ---

ScriptNode* CmdWaitKey(CGameScript&, ScriptNode* node) { return PressedKey() >= 0 ? Next(node) : node; }

ScriptNode* CmdWait(CGameScript&, ScriptNode* node) {
  int32_t& frames = Vars().waitFrames;
  // With a parameter of 3, three calls wait and the fourth moves on. A parameter of 0 or less does
  // not wait.
  if (frames < node->P(0)) {
    ++frames;
    return node;
  }
  // The counter is shared by all wait commands, so it has to be back at 0 for the next one.
  frames = 0;
  return Next(node);
}

ScriptNode* CmdScrollText(CGameScript&, ScriptNode* node) {
  const int32_t speed = node->P(7);
  // A speed below 1 would not advance the text, and the command would not come to an end.
  if (!Check(__LINE__, speed >= 1, kKsWrongParameter)) return Next(node);
  uint32_t colour = 0;
  if (!Colour(__LINE__, node, 4, &colour)) return Next(node);
  const int32_t w = node->P(1), h = node->P(2);
  const int x = ClampCoord((int64_t{ScreenWidth()} - w) / 2);
  // On a 240 high screen the area starts at (240 - 320) / 2 = -40, so a parameter of 80 puts the
  // box at -40 + 80 - 20 = 20.
  const int y = ClampCoord((int64_t{ScreenHeight()} - kDesignHeight) / 2 + node->P(0) - kScrollRaise);
  const CKsInputKey* input = CKsInputKey::Instance();
  // While a key is down the text runs three times as fast: speed 2 moves 6 per call.
  const int64_t step = int64_t{speed} * (input && input->Code() != 0 ? 3 : 1);
  int32_t& offset = Vars().scrollOffset;
  CDvGameUI* hud = Hud();
  // Draws the text on every call and ends the command when the HUD reports true or when there is
  // no HUD.
  if (!hud || hud->DrawTextBox(x, y, ClampCoord(w), ClampCoord(h), Text(node->P(3)), colour, offset)) {
    // Reset for the next scroll command, which starts from the same shared offset.
    offset = 0;
    return Next(node);
  }
  // Drawn after the text so that the bands lie over it, one at the top edge and one starting at
  // the bottom edge.
  DrawMotionTrail(x, y, ClampCoord(w), kScrollBand, 2, kScrollBandSteps, kBlack, false);
  DrawMotionTrail(x, ClampCoord(int64_t{y} + h), ClampCoord(w), kScrollBand, 0, kScrollBandSteps, kBlack, false);
  // Held at the ends of the 32-bit range instead of wrapping.
  offset = ClampInt(int64_t{offset} + step);
  return node;
}

ScriptNode* CmdDrawBorder(CGameScript&, ScriptNode* node) {
  uint32_t colour = 0;
  if (!Colour(__LINE__, node, 5, &colour)) return Next(node);
  CKsGraphics* g = CKsGraphics::Instance();
  const int64_t sw = ScreenWidth(), sh = ScreenHeight();
  // The offsets count from a centred 240 x 320 area: on a 320 wide screen, x starts at 40 plus the
  // parameter. The 64-bit sums let extreme parameters through without overflow.
  const int64_t x = (sw - kDesignWidth) / 2 + node->P(0);
  const int64_t y = (sh - kDesignHeight) / 2 + node->P(1) - kBorderRaise;
  const int64_t w = node->P(2), h = node->P(3);
  // Outlines that enclose the whole screen draw nothing: start at the first that can show.
  const int64_t first = std::max<int64_t>(0, std::min({-x, -y, x + w - sw, y + h - sh}));
  // Outline i lies i pixels further in on all four sides. On a 320 x 240 screen, x -100, y -50, w
  // 520 and h 340 give first = min(100, 50, 100, 50) = 50, the outline whose top edge is at y 0.
  // Starting there keeps a huge thickness from looping through outlines that cannot be seen.
  for (int64_t i = first; g && i < node->P(4); ++i) {
    const int64_t wi = w - 2 * i, hi = h - 2 * i;
    // An empty rectangle ends the border, and so does one that lies past the screen.
    if (wi <= 0 || hi <= 0 || x + i >= sw || y + i >= sh || x + i + wi <= 0 || y + i + hi <= 0) break;
    // Clamped to 16 bits only here, so the tests above work on the true positions.
    g->DrawRect(ClampCoord(x + i), ClampCoord(y + i), ClampCoord(wi), ClampCoord(hi), colour);
  }
  int32_t& frames = Vars().borderFrames;
  // The old count is compared, and the border is drawn before that: a duration of 3 draws on four
  // calls and moves on with the fourth. The counter stops at its maximum instead of overflowing.
  const int32_t old = frames;
  if (frames < INT32_MAX) ++frames;
  if (old < node->P(8)) return node;
  frames = 0;
  return Next(node);
}

// --- the player ---

ScriptNode* CmdSetSkipLabel(CGameScript& s, ScriptNode* node) {
  // Only stored here. CmdEnd sets it back to 0.
  s.skipLabel = node->P(0);
  return Next(node);
}

ScriptNode* CmdReturnToMainMenu(CGameScript&, ScriptNode* node) {
  if (CDvGameState* state = CDvGameState::Current()) state->ReturnToMainMenu();
  return Next(node);
}

ScriptNode* CmdSetSkill(CGameScript&, ScriptNode* node) {
  CDvPlayer* player = DvHero();
  if (!player) return Next(node);
  const int32_t skill = node->P(0);
  int32_t slot = -1;
  if (skill == kAlignmentSkillA || skill == kAlignmentSkillB) {
    // Both alignment skills use this one slot, which lies just past the 16 searched for the
    // others.
    slot = kAlignmentSlot;
  } else {
    // A skill the player already has keeps its slot, so the command changes it in place and does
    // not add it twice.
    slot = player->FindSkillIndex(skill);
    // Otherwise the first free slot from 0 to 15 is taken; the slot < 0 test ends the loop as soon
    // as one is found.
    for (int i = 0; slot < 0 && i < kAlignmentSlot; ++i) {
      if (!player->skills[i].IsValid()) slot = i;
    }
  }
  // With no free slot the index is still -1, and the skill is refused with a log line.
  if (!Check(__LINE__, slot >= 0 && slot < CDvPlayer::kSkillSlotCount, kKsOutOfArrayIndex)) return Next(node);
  player->SetSkillSlot(skill, node->P(1), slot);
  return Next(node);
}

}  // namespace

int32_t DvScriptWrapIndex(int32_t r, int32_t n) {
  // The remainder takes the sign of r, so negative results are moved up by n: for n = 100, -1
  // becomes 99 and 205 becomes 5. n has to be positive.
  const int32_t m = r % n;
  return m < 0 ? m + n : m;
}

bool DvScriptColour(int32_t r, int32_t g, int32_t b, uint32_t* pixel) {
  auto channel = [](int32_t c) { return c >= 0 && c <= 255; };
  if (!channel(r) || !channel(g) || !channel(b)) return false;
  // pixel may be null when a caller only wants the range test. It is written only for a valid
  // colour.
  if (pixel) {
    *pixel = CKsGraphics::PixelOf(0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
                                  static_cast<uint32_t>(b));
  }
  return true;
}

int32_t DvScriptNpcCount() {
  const CDvMap* map = Map();
  const CDvLayer* layer = map ? map->Layer(kFigureLayer) : nullptr;
  // Without a map or figure layer there are 0 NPCs, which makes the range tests that use this
  // count refuse every number.
  return layer ? layer->npcCount : 0;
}

CDvCharacter* DvScriptFindNpc(int32_t n) {
  // This test also protects the next line: without a map or layer the count is 0 and each n has
  // been refused.
  if (n < 1 || n > DvScriptNpcCount()) return nullptr;
  const CDvLayer* layer = Map()->Layer(kFigureLayer);
  // Two uids are left out between the objects and the first NPC's offset start: with 10 objects,
  // NPC 1 is uid 12.
  CDvObject* o = FindAt(kFigureLayer, int64_t{layer->objectCount} + n + 1);
  // The uid is looked up for any type, so the type is tested before the cast to a character.
  return IsFigure(o) ? static_cast<CDvCharacter*>(o) : nullptr;
}

// The position in the table is the opcode, so entries must keep the order of the opcodes and a new
// command belongs at its own number. A list shorter than the count would leave null handlers at
// its end. Handlers read their parameters without testing the count, which CScript::Parse has
// checked while loading.
const DvScriptHandler kDvScriptCommandTable[kDvScriptCommandCount] = {
    CmdEnd,              // SCRIPT_END
    CmdIfFlag,           // SCRIPT_IF_FLAG
    CmdIfSwitch,         // SCRIPT_IF_SWITCH
    CmdNothing,          // SCRIPT_ELSE
    CmdNothing,          // SCRIPT_ENDIF
    CmdSetFlag,          // SCRIPT_SET_FLAG
    CmdSetSwitch,        // SCRIPT_SET_SWITCH
    CmdNothing,          // SCRIPT_LABEL
    CmdGoto,             // SCRIPT_GOTO
    CmdCall,             // SCRIPT_CALL
    CmdShowImage,        // SCRIPT_SHOW_IMAGE
    CmdShowImageAt,      // SCRIPT_SHOW_IMAGE_AT
    CmdShowAnimation,    // SCRIPT_SHOW_ANIMATION
    CmdFadeIn,           // SCRIPT_FADE_IN
    CmdFadeOut,          // SCRIPT_FADE_OUT
    CmdPlaySound,        // SCRIPT_PLAY_SOUND
    CmdPlayBgm,          // SCRIPT_PLAY_BGM
    CmdStopSound,        // SCRIPT_STOP_SOUND
    CmdSetSpeaker,       // SCRIPT_SET_SPEAKER
    CmdSetDialogStyle,   // SCRIPT_SET_DIALOG_STYLE
    CmdSay,              // SCRIPT_SAY
    CmdSpeakerAction,    // SCRIPT_SPEAKER_ACTION
    CmdPlaceSpeaker,     // SCRIPT_PLACE_SPEAKER
    CmdMoveSpeaker,      // SCRIPT_MOVE_SPEAKER
    CmdSpeakerEffect,    // SCRIPT_SPEAKER_EFFECT
    CmdSpeakerProperty,  // SCRIPT_SPEAKER_PROPERTY
    CmdSpeakerState,     // SCRIPT_SPEAKER_STATE
    CmdObjectState,      // SCRIPT_OBJECT_STATE
    CmdObjectEffect,     // SCRIPT_OBJECT_EFFECT
    CmdWarp,             // SCRIPT_WARP
    CmdCameraFollow,     // SCRIPT_CAMERA_FOLLOW
    CmdCameraSet,        // SCRIPT_CAMERA_SET
    CmdCameraScroll,     // SCRIPT_CAMERA_SCROLL
    CmdSetTime,          // SCRIPT_SET_TIME
    CmdSetWeather,       // SCRIPT_SET_WEATHER
    CmdWaitKey,          // SCRIPT_WAIT_KEY
    CmdWait,             // SCRIPT_WAIT
    CmdAsk,              // SCRIPT_ASK
    CmdSayYesNo,         // SCRIPT_SAY_YESNO
    CmdSystemMessage,    // SCRIPT_SYSTEM_MESSAGE
    CmdScrollText,       // SCRIPT_SCROLL_TEXT
    CmdVibrate,          // SCRIPT_VIBRATE
    CmdShake,            // SCRIPT_SHAKE_SCREEN
    CmdMoveNpcs,         // SCRIPT_MOVE_NPCS
    CmdFlash,            // SCRIPT_FLASH
    CmdDrawBorder,       // SCRIPT_DRAW_BORDER
    CmdClosePortal,      // SCRIPT_CLOSE_PORTAL
    CmdIfSwitchGreater,  // SCRIPT_IF_SWITCH_GREATER
    CmdIfSwitchLess,     // SCRIPT_IF_SWITCH_LESS
    CmdShowFairy,        // SCRIPT_SHOW_FAIRY
    CmdReleaseImage,     // SCRIPT_RELEASE_IMAGE
    CmdDropItem,         // SCRIPT_DROP_ITEM
    CmdEffectOnSpeaker,  // SCRIPT_EFFECT_ON_SPEAKER
    CmdStepSpeaker,      // SCRIPT_STEP_SPEAKER
    CmdSetSkipLabel,     // SCRIPT_SET_SKIP_LABEL
    CmdReturnToMainMenu, // SCRIPT_RETURN_TO_MAIN_MENU
    CmdSetSkill,         // SCRIPT_SET_SKILL
    CmdGiveItem,         // SCRIPT_GIVE_ITEM
    CmdNpcsAction,       // SCRIPT_NPCS_ACTION
    CmdAddParticles,     // SCRIPT_ADD_PARTICLES
};

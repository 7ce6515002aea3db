#include "missions/control/sequences/sequences.h"

#include <cstdio>
#include <cstring>

#include "engine/memory/memblock.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "world/mission/context.h"

namespace {

// A definition that vnSS_LoadDefinition made, freed by vnSS_FreeAll.
struct LOADED {
  SGE_DLLNODE link;
  VNSS_DEF* pDef;
};

// Both lists live in the mission record, which a mission's end clears to null links.
SGE_DLLNODE* Listed(SGE_DLLNODE& head) {
  if (!head.pNext) head.pNext = head.pPrev = &head;
  return &head;
}
SGE_DLLNODE* Defs() { return Listed(vnMISSION_Context().sequenceDefs); }
SGE_DLLNODE* Runners() { return Listed(vnMISSION_Context().sequenceRunners); }

// How many texts a command type carries; 0 for the others.
int32_t TextCount(int32_t type) {
  switch (type) {
    case SSCOMMAND_USER:
    case SSCOMMAND_BINDDOBJ:
    case SSCOMMAND_BINDUNIT:
    case SSCOMMAND_PLAYSOUND:
      return 1;
    case SSCOMMAND_CREATEDOBJ:
    case SSCOMMAND_CREATEUNIT:
      return 2;
    case SSCOMMAND_CREATETASK:
    case SSCOMMAND_SENDMESSAGE:
      return 3;
    default:
      return 0;
  }
}

void FreeCommands(VNSS_CMDKEY* key) {
  if (key->commands.pNext) SGE_ListFreeAll(&key->commands);
}

}  // namespace

VNSS_DEF* vnSS_AllocDefinition(int32_t components) {
  if (components < 0) {
    PLAT_Trace("vnSS_AllocDefinition: %d components\n", components);
    return nullptr;
  }
  uint64_t size = sizeof(VNSS_DEF) + uint64_t(components) * sizeof(VNSS_COMPONENT);
  void* block = size <= UINT32_MAX ? SGE_MemCalloc(SGE_GameMem, uint32_t(size)) : nullptr;
  if (!block) {
    PLAT_Trace("Unable to allocate memory for Scripted Sequence Definition!\n");
    return nullptr;
  }
  auto* def = static_cast<VNSS_DEF*>(block);
  def->nComponents = components;
  return def;
}

void vnSS_FreeDefinition(VNSS_DEF* def) {
  if (!def) return;
  VNSS_COMPONENT* comps = vnSS_Components(def);
  for (int32_t i = 0; i < def->nComponents; i++) {
    VNSS_COMPONENT& c = comps[i];
    if (c.pCmdKeys)
      for (int32_t k = 0; k < c.nCmdKeys; k++) FreeCommands(&c.pCmdKeys[k]);
    for (void* keys : {static_cast<void*>(c.pPosKeys), static_cast<void*>(c.pRotKeys),
                       static_cast<void*>(c.pCmdKeys)})
      if (keys) SGE_MemFree(keys);
  }
  SGE_MemFree(def);
}

VNSS_COMMAND* vnSS_AddCommand(VNSS_CMDKEY* key, uint32_t size, int32_t type) {
  if (!key || size < sizeof(VNSS_COMMAND)) return nullptr;
  auto* command = static_cast<VNSS_COMMAND*>(SGE_MemCalloc(SGE_GameMem, size));
  if (!command) return nullptr;
  if (!key->commands.pNext) SGE_ListInit(&key->commands);
  SGE_ListAddTail(&key->commands, &command->link);
  command->nType = type;
  return command;
}

VNSS_COMMAND* vnSS_AddTextCommand(VNSS_CMDKEY* key, int32_t type, const char* const* texts,
                                  int32_t count) {
  int32_t wanted = TextCount(type);
  if (wanted == 0 || !texts || count != wanted) return nullptr;
  uint64_t size = sizeof(VNSS_COMMAND);
  for (int32_t i = 0; i < count; i++) size += std::strlen(texts[i] ? texts[i] : "") + 1;
  if (size > UINT32_MAX) return nullptr;
  VNSS_COMMAND* command = vnSS_AddCommand(key, uint32_t(size), type);
  if (!command) return nullptr;
  char* store = reinterpret_cast<char*>(command + 1);
  const char** slots = type == SSCOMMAND_SENDMESSAGE ? &command->send.pszTask : command->apszText;
  for (int32_t i = 0; i < count; i++) {
    size_t length = std::strlen(texts[i] ? texts[i] : "");
    std::memcpy(store, texts[i] ? texts[i] : "", length + 1);
    slots[i] = store;
    store += length + 1;
  }
  if (type == SSCOMMAND_SENDMESSAGE) command->send.nMessageId = VNSS_UNBOUND;
  return command;
}

VNSS_COMPONENT* vnSS_FindComponent(VNSS_DEF* def, const char* name) {
  if (!def || !name) return nullptr;
  VNSS_COMPONENT* comps = vnSS_Components(def);
  for (int32_t i = 0; i < def->nComponents; i++)
    if (PLAT_EqualNoCase(comps[i].Name, name)) return &comps[i];
  return nullptr;
}

VNSS_DEF* vnSS_LoadDefinition(const char* file) {
  bool exists = false;
  if (file) PLAT_ResolvePath(file, &exists);
  if (!exists) {
    PLAT_Trace("vnSS_LoadDefinition: no sequence file %s\n", file ? file : "(none)");
    return nullptr;
  }
  auto* loaded = static_cast<LOADED*>(SGE_MemCalloc(SGE_GameMem, sizeof(LOADED)));
  VNSS_DEF* def = loaded ? vnSS_AllocDefinition(0) : nullptr;
  if (!def) {
    if (loaded) SGE_MemFree(loaded);
    PLAT_Trace("[SS]: Error in Scripted Sequence [%s]!\n", file);
    return nullptr;
  }
  PLAT_IniGetString("Definition", "Name", "", def->Name, sizeof def->Name, file);
  def->nTicks = PLAT_IniGetInt("Definition", "Length", 0, file);
  def->fSeconds = float(def->nTicks) * VNSS_SECONDS_PER_TICK;
  loaded->pDef = def;
  SGE_ListAddTail(Defs(), &loaded->link);
  return def;
}

VNSS_RUNNER* vnSS_Start(VNSS_DEF* def, uint32_t unitId, int32_t value) {
  if (!def) return nullptr;
  auto* runner = static_cast<VNSS_RUNNER*>(SGE_MemCalloc(SGE_GameMem, sizeof(VNSS_RUNNER)));
  if (!runner) {
    PLAT_Trace("vnSS_Start: no memory\n");
    return nullptr;
  }
  runner->pDef = def;
  runner->dwUnitId = unitId;
  runner->nValue = value;
  SGE_ListAddTail(Runners(), &runner->link);
  return runner;
}

void vnSS_SetOffset(VNSS_RUNNER* runner, const SPW_VECTOR* point) {
  if (runner && point) runner->vOffset = *point;
}

const SGE_DLLNODE* vnSS_GetRunners() { return Runners(); }

void vnSS_FreeAll() {
  SGE_ListFreeAll(Runners());
  for (LOADED* loaded : SGE_ListRecords<LOADED>(Defs())) vnSS_FreeDefinition(loaded->pDef);
  SGE_ListFreeAll(Defs());
}

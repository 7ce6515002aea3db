// Sequence files (.SSE): a definition read, then freed, giving the game block back as it was.
// What it loads holds only commands of the types the game knows, counts within their limits and
// names that end within their fields.
#include <cstring>

#include "engine/memory/memblock.h"
#include "missions/control/sequences/sequences.h"
#include "tests/fuzz/fuzz.h"
#include "tools/writers/sse_writer.h"

namespace {

void CheckCommands(VNSS_CMDKEY& key) {
  for (const VNSS_COMMAND* c : SGE_ListRecords<VNSS_COMMAND>(&key.commands)) {
    if (c->nType < SSCOMMAND_USER || c->nType > SSCOMMAND_LOOP)
      vnfuzz::Fail("a command of a type the game does not know was kept");
    if (c->nType == SSCOMMAND_SENDMESSAGE && (!c->send.pszTask || !c->send.pszMessage || !c->send.pszArgument))
      vnfuzz::Fail("a message command lacks a text");
  }
}

void Check(VNSS_DEF* def) {
  if (def->nComponents < 1 || def->nComponents > VNSS_MAX_COMPONENTS)
    vnfuzz::Fail("the components' count is out of its range");
  if (def->nTicks < 1 || def->nTicks > VNSS_MAX_TICKS) vnfuzz::Fail("the length is out of its range");
  if (!std::memchr(def->Name, 0, sizeof def->Name)) vnfuzz::Fail("the name runs past its field");
  VNSS_COMPONENT* comps = vnSS_Components(def);
  for (int32_t i = 0; i < def->nComponents; i++) {
    VNSS_COMPONENT& c = comps[i];
    if (!std::memchr(c.Name, 0, sizeof c.Name) || !std::memchr(c.Target, 0, sizeof c.Target))
      vnfuzz::Fail("a component's name runs past its field");
    for (int32_t n : {c.nPosKeys, c.nRotKeys, c.nCmdKeys})
      if (n < 0 || n > VNSS_MAX_KEYS) vnfuzz::Fail("a key count is out of its range");
    for (int32_t k = 0; k < c.nCmdKeys; k++) CheckCommands(c.pCmdKeys[k]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vnfuzz::WriteSeeds(vnWRITE_SseSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  vnfuzz::EngineMemory();
  vnfuzz::Write("fuzz.sse", data, size);
  const uint32_t before = vnfuzz::UsedBytes(SGE_GameMem);
  if (VNSS_DEF* def = vnSS_LoadDefinition("fuzz.sse")) Check(def);
  vnSS_FreeAll();
  if (vnfuzz::UsedBytes(SGE_GameMem) != before)
    vnfuzz::Fail("a freed sequence leaves memory taken");
  return 0;
}

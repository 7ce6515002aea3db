/*
 * Looks up the numeric id that a receiving task type's table gives each message name of a
 * sequence's SENDMESSAGE commands, matching names without regard to case. vnSS_BindMessageNames
 * walks every command key list of every component and writes each found id into its command.
 * vnSS_MessageIdFor looks one command up afresh in the caller's own table.
 */
#include "missions/control/sequences/ssbind.h"

#include "platform/text.h"

int32_t vnSS_FindMessageId(const VNSS_MSGNAME* table, const char* name, int32_t count) {
  if (!table || !name) return -1;
  for (int32_t i = 0; i < count; i++)
    if (table[i].pszName && PLAT_EqualNoCase(table[i].pszName, name)) return table[i].nId;
  return -1;
}

int32_t vnSS_MessageIdFor(const VNSS_COMMAND* command, const VNSS_MSGNAME* table, int32_t count) {
  if (!command || command->nType != SSCOMMAND_SENDMESSAGE) return -1;
  return vnSS_FindMessageId(table, command->send.pszMessage, count);
}

int32_t vnSS_BindMessageNames(VNSS_DEF* def, const VNSS_MSGNAME* table, int32_t count) {
  if (!def || (def->dwFlags & VNSS_DEF_BOUND)) return 0;
  // The flag is set before the walk and cleared by any miss, so it survives only a pass that found
  // every name.
  def->dwFlags |= VNSS_DEF_BOUND;
  int32_t bound = 0;
  VNSS_COMPONENT* comps = vnSS_Components(def);
  for (int32_t c = 0; c < def->nComponents; c++) {
    for (int32_t k = 0; k < comps[c].nCmdKeys && comps[c].pCmdKeys; k++) {
      SGE_DLLNODE* commands = &comps[c].pCmdKeys[k].commands;
      if (!commands->pNext) continue;
      for (VNSS_COMMAND* command : SGE_ListRecords<VNSS_COMMAND>(commands)) {
        if (command->nType != SSCOMMAND_SENDMESSAGE) continue;
        int32_t id = vnSS_FindMessageId(table, command->send.pszMessage, count);
        if (id < 0) {
          // Another task type of the sequence may know it: let the next binding try again.
          def->dwFlags &= ~VNSS_DEF_BOUND;
          continue;
        }
        command->send.nMessageId = id;
        bound++;
      }
    }
  }
  return bound;
}

// What the sequence-bound set-piece effects read of their sequence.
#include "effects/setpieces/scriptfx_internal.h"
#include "missions/control/sequences/ssbind.h"

// On failure, def and component are left untouched. The caller's zeroed state then keeps them
// null.
bool vnSCRIPTFX_Bind(SGE_PARAM p1, SGE_PARAM p2, VNSS_DEF** def, VNSS_COMPONENT** component,
                     const VNSS_MSGNAME* table, int32_t count) {
  VNSS_DEF* d = SGE_ParamPtr<VNSS_DEF>(p1);
  const auto* info = SGE_ParamPtr<const VNSS_CREATEINFO>(p2);
  if (!d || !info) return false;
  *def = d;
  *component = info->pComponent;
  vnSS_BindMessageNames(d, table, count);
  return true;
}

int32_t vnSCRIPTFX_MessageId(const VNSS_COMMAND* command, const VNSS_MSGNAME* table,
                             int32_t count) {
  return vnSS_MessageIdFor(command, table, count);
}

const char* vnSCRIPTFX_Argument(const VNSS_COMMAND* command) {
  // Only SENDMESSAGE commands carry an argument; any other type, or a null command, gives null.
  return command && command->nType == SSCOMMAND_SENDMESSAGE ? command->send.pszArgument : nullptr;
}

bool vnSCRIPTFX_Where(const VNSS_COMPONENT* own, SGE_PARAM sender, SPW_VECTOR* at) {
  // The sender is read only when the effect has no component of its own. A task bound to a
  // sequence therefore always reports its own position.
  const VNSS_COMPONENT* c = own ? own : SGE_ParamPtr<const VNSS_COMPONENT>(sender);
  if (!c) return false;
  *at = c->vPos;
  return true;
}

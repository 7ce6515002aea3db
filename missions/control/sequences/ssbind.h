#pragma once
// How a scripted-sequence task learns the numbers of the named messages a sequence sends it:
// each task type lists the names it accepts with its own ids, and the first task that receives
// a definition binds the names of its whole sequence to those ids.
#include <cstdint>

#include "missions/control/sequences/sequences.h"

// A named message the sequence sends (p1 the component that holds the command, p2 the
// VNSS_COMMAND with its bound id and argument text).
constexpr int32_t SGM_SS_MESSAGE = 3092;
// The sequence has ended (p1 the definition): the task ends itself.
constexpr int32_t SGM_SS_SEQUENCE_ENDED = 3091;

// One message a task type accepts.
struct VNSS_MSGNAME {
  const char* pszName;
  int32_t nId;
};

// What a sequence's CREATETASK command passes in p2 of message 1 (p1 is the definition).
struct VNSS_CREATEINFO {
  VNSS_COMPONENT* pComponent;
  VNSS_COMMAND* pCommand;
};

// The id of the first of the first count entries named so without regard to case; -1 when none.
int32_t vnSS_FindMessageId(const VNSS_MSGNAME* table, const char* name, int32_t count);
// The id the receiver's table gives the command's message name; -1 for what is not a
// SENDMESSAGE command or a name the table lacks. Receivers ask this rather than read the bound
// id, which the last task type to bind wrote and may be another type's number for the name.
int32_t vnSS_MessageIdFor(const VNSS_COMMAND* command, const VNSS_MSGNAME* table, int32_t count);
// Gives every SENDMESSAGE command of the definition whose name the table knows that id. The
// definition counts as bound once one binding found every name; a bound definition is left
// alone. Returns how many commands got an id.
int32_t vnSS_BindMessageNames(VNSS_DEF* def, const VNSS_MSGNAME* table, int32_t count);

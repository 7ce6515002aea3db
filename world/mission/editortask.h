#pragma once
// The path-network editor's task (type 210), which every mission opens once its path network
// stands and closes as it is torn down. It starts hidden: with its display off nothing draws or
// routes input to it, and what works in play is the file cache it opens.
#include <cstdint>

struct SGE_TASK;

// Opens the mission's file cache, makes the editor's task (no parent; none when its type is not
// registered) and turns its display off. An editor still open from before is closed first.
void vnAIEDIT_Open();
// Frees the file cache and asks the editor's task to end; nothing when none is open.
void vnAIEDIT_Close();
// The editor's task between vnAIEDIT_Open and its end, else null.
SGE_TASK* vnAIEDIT_GetTask();
// The task's end: it forgets the task it had when that is the one ending.
void vnAIEDIT_TaskEnded(const SGE_TASK* task);

#pragma once
// Sequence parts the scripted missions' content shares: keys and commands in file units and
// ticks, and the craft every such mission flies: the drop ship that sets the platoon down and
// the retrieval boat that comes in and leaves.
#include <string>
#include <vector>

#include "engine/math/vecmath.h"
#include "tools/writers/sse_writer.h"

// A position key that many seconds in, lifted that far.
VNWRITE_SSE_POSKEY vnMKCONTENT_At(float seconds, const SPW_VECTOR& p, float lift = 0.0f);
VNWRITE_SSE_COMMAND vnMKCONTENT_CreateTask(const char* type, const char* name);
VNWRITE_SSE_COMMAND vnMKCONTENT_Send(const char* task, const char* message,
                                     const char* argument = "");
VNWRITE_SSE_CMDKEY vnMKCONTENT_When(float seconds, std::vector<VNWRITE_SSE_COMMAND> commands);
VNWRITE_SSE_COMPONENT vnMKCONTENT_Component(const char* name,
                                            std::vector<VNWRITE_SSE_POSKEY> positions,
                                            std::vector<VNWRITE_SSE_CMDKEY> commands = {});
// The drop ship comes in from `from`, lands on the pad and opens its doors: the platoon leaves
// it while the sequence waits; it closes them and stays. Eight seconds.
VNWRITE_SSE vnMKCONTENT_DropShipLanding(const std::string& name, const SPW_VECTOR& pad,
                                        const SPW_VECTOR& from);
// The retrieval boat comes down on its spot from `from` and opens its door (six seconds); later
// it closes it and flies off towards `to` (six seconds).
VNWRITE_SSE vnMKCONTENT_RetrievalIn(const std::string& name, const SPW_VECTOR& at,
                                    const SPW_VECTOR& from);
VNWRITE_SSE vnMKCONTENT_RetrievalOut(const std::string& name, const SPW_VECTOR& at,
                                     const SPW_VECTOR& to);

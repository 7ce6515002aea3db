#pragma once
// What the scripted missions' sequences are built of: keyed places and commands in the file's
// units, components, and the drop ship's landing and the retrieval boat's runs that every
// mission has, each run by its vehicle's sequence task.
#include <cstdint>
#include <vector>

#include "engine/math/vecmath.h"
#include "tools/writers/sse_writer.h"

// A place at that second, lifted above the point.
VNWRITE_SSE_POSKEY vnMKCONTENT_SseAt(float seconds, const SPW_VECTOR& p, float lift = 0.0f);
VNWRITE_SSE_COMMAND vnMKCONTENT_SseCreate(const char* type, const char* name);
VNWRITE_SSE_COMMAND vnMKCONTENT_SseSend(const char* task, const char* message,
                                        const char* argument = "");
VNWRITE_SSE_CMDKEY vnMKCONTENT_SseWhen(float seconds, std::vector<VNWRITE_SSE_COMMAND> commands);
VNWRITE_SSE_COMPONENT vnMKCONTENT_SseComponent(const char* name,
                                               std::vector<VNWRITE_SSE_POSKEY> positions,
                                               std::vector<VNWRITE_SSE_CMDKEY> commands = {});
int32_t vnMKCONTENT_SseTicks(float seconds);

// The drop ship comes in from `from` over the pad, sets down, opens its doors for the strike
// team, closes them and stays: eight seconds.
VNWRITE_SSE vnMKCONTENT_DropShipSse(const char* name, const SPW_VECTOR& pad, const SPW_VECTOR& from);
// The retrieval boat comes down from `from` at the spot and opens its door: six seconds. Its
// leaving closes the door and flies off towards `to`: six seconds.
VNWRITE_SSE vnMKCONTENT_BoatInSse(const char* name, const SPW_VECTOR& at, const SPW_VECTOR& from);
VNWRITE_SSE vnMKCONTENT_BoatOutSse(const char* name, const SPW_VECTOR& at, const SPW_VECTOR& to);

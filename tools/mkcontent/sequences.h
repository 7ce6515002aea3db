#pragma once
// The demo tree's scripted sequences.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vecmath.h"
#include "tools/writers/sse_writer.h"

// A fly-over of C1M1A's landing area: the camera circles the pad looking at it behind the
// cinema bars, a flare is made by its type's name at the start and told "SetSize" half-way.
constexpr char VNMKCONTENT_FLYOVER_SSE[] = "Export/SSE/C1M1A/Flyover.SSE";
constexpr char VNMKCONTENT_FLYOVER_TASK[] = "PadFlare";
constexpr int32_t VNMKCONTENT_FLYOVER_TICKS = 4 * 4800;

// The camera of a drop ship's landing: bound from the start, so the landing plays behind the
// cinema bars, it looks at the component "Ship" from the south-east while the ship comes down on
// the pad at (x, y, ground), and lets go just before the sequence's end at ticks.
VNWRITE_SSE_COMPONENT vnMKCONTENT_DropShipCamera(float x, float y, float ground, int32_t ticks);
// Writes a sequence at its path under root, making its folders: the terrain made the folder
// "EXPORT", and the game's lookups ignore case, so a second "Export" beside it would hide half
// the tree; relative starts with "EXPORT/".
bool vnMKCONTENT_WriteSequence(const std::string& root, const std::string& relative,
                               const VNWRITE_SSE& sse);
// Writes them under root; false when any fails.
bool vnMKCONTENT_Sequences(const std::string& root);

// A scripted mission's sequences, keyed as the player sees them: a position key at the point
// (lifted that far) after those seconds, in the file's hundredths of a unit and ticks; the
// commands that make a task, send one a message, and the commands due after those seconds.
VNWRITE_SSE_POSKEY vnMKCONTENT_KeyAt(float seconds, const SPW_VECTOR& point, float lift = 0.0f);
VNWRITE_SSE_COMMAND vnMKCONTENT_CreateTask(const char* type, const char* name);
VNWRITE_SSE_COMMAND vnMKCONTENT_SendTask(const char* task, const char* message,
                                         const char* argument = "");
VNWRITE_SSE_CMDKEY vnMKCONTENT_When(float seconds, std::vector<VNWRITE_SSE_COMMAND> commands);
VNWRITE_SSE_COMPONENT vnMKCONTENT_Component(const char* name,
                                            std::vector<VNWRITE_SSE_POSKEY> positions,
                                            std::vector<VNWRITE_SSE_CMDKEY> commands = {});
// The drop ship's commands on its way down: made and bound to the keys, its thrusters and
// gear, the doors open at 4 s and shut at 6 s.
std::vector<VNWRITE_SSE_CMDKEY> vnMKCONTENT_DropShipLandingKeys();
// A drop ship comes in from fromDy units north of the pad (south when negative), lands, opens its doors (the troops leave
// while the sequence waits), closes them and stays: 8 seconds; under the bars, behind the cinema
// bars of its camera (vnMKCONTENT_DropShipCamera).
VNWRITE_SSE vnMKCONTENT_DropShipLanding(const char* name, const SPW_VECTOR& pad, float fromDy = 80.0f,
                                        bool underBars = false);
// Sequence ticks of those seconds.
int32_t vnMKCONTENT_Ticks(float seconds);
// The commands that start a retrieval boat's sequence: its task, its object "RetBoat" made (or the
// one a boat in left found) and bound to the component's keys; then `then`.
std::vector<VNWRITE_SSE_COMMAND> vnMKCONTENT_RetrievalBoatStart(
    std::vector<VNWRITE_SSE_COMMAND> then);
// The retrieval boat's commands coming down (it lands at 4 s, its door open at 5 s) and
// leaving (its door shut at once, away at 1 s).
std::vector<VNWRITE_SSE_CMDKEY> vnMKCONTENT_RetrievalBoatInKeys();
std::vector<VNWRITE_SSE_CMDKEY> vnMKCONTENT_RetrievalBoatOutKeys();
// The retrieval boat comes down on the spot from 60 units off along (dx, dy), lifted 40, in 4 s
// and opens its door (6 s); the boat leaving the spot climbs away 80 units along (dx, dy) (6 s).
VNWRITE_SSE vnMKCONTENT_RetrievalBoatIn(const char* name, const SPW_VECTOR& spot, float dx,
                                        float dy);
VNWRITE_SSE vnMKCONTENT_RetrievalBoatOut(const char* name, const SPW_VECTOR& spot, float dx,
                                         float dy);

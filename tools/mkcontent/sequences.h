#pragma once
// The demo tree's scripted sequences.
#include <cstdint>
#include <string>

// A fly-over of C1M1A's landing area: the camera circles the pad looking at it behind the
// cinema bars, a flare is made by its type's name at the start and told "SetSize" half-way.
constexpr char VNMKCONTENT_FLYOVER_SSE[] = "Export/SSE/C1M1A/Flyover.SSE";
constexpr char VNMKCONTENT_FLYOVER_TASK[] = "PadFlare";
constexpr int32_t VNMKCONTENT_FLYOVER_TICKS = 4 * 4800;

struct VNWRITE_SSE;
struct VNWRITE_SSE_COMPONENT;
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

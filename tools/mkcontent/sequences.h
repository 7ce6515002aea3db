#pragma once
// The demo tree's scripted sequences.
#include <cstdint>
#include <string>

// A fly-over of C1M1A's landing area: the camera circles the pad looking at it behind the
// cinema bars, a flare is made by its type's name at the start and told "SetSize" half-way.
constexpr char VNMKCONTENT_FLYOVER_SSE[] = "Export/SSE/C1M1A/Flyover.SSE";
constexpr char VNMKCONTENT_FLYOVER_TASK[] = "PadFlare";
constexpr int32_t VNMKCONTENT_FLYOVER_TICKS = 4 * 4800;

// Writes them under root; false when any fails.
bool vnMKCONTENT_Sequences(const std::string& root);

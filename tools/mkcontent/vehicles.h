#pragma once
// The demo tree's sequence vehicles: their models under "Export/Pows/" and the sequences that
// fly them: the medevac boat, the capture ship and a drop ship that lands and opens its doors.
#include <cstdint>
#include <string>

constexpr char VNMKCONTENT_DROPSHIP_SSE[] = "Export/SSE/DropShip_Land.SSE";
// The drop ship's doors have opened by then; it closes them and the sequence ends later.
constexpr int32_t VNMKCONTENT_DROPSHIP_TICKS = 10 * 4800;
// A farm boat that flies in and lands on the spot its farm record names.
constexpr char VNMKCONTENT_FARM_SSE[] = "Export/SSE/C2M4_FarmIn.SSE";
constexpr int32_t VNMKCONTENT_FARM_TICKS = 6 * 4800;

bool vnMKCONTENT_Vehicles(const std::string& root);

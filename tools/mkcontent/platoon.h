#pragma once
// The demo tree's promotion table "units/vn_promote.txt" and the platoon in play
// "platoons/inplay.plt": a full strike team whose next mission is C1M1A.
#include <string>

#include "tools/writers/platoon_writer.h"

// The demo platoon: its lieutenant, two sergeants and specialists, going into C1M1A.
VNWRITE_PLATOON vnMKCONTENT_DemoPlatoon();
bool vnMKCONTENT_Platoon(const std::string& root);

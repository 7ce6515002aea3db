#pragma once
// The formation file "formations.txt": the eight formations of the HUD's function keys, then a
// line, a column and a wedge; twelve slots each.
#include <string>

bool vnMKCONTENT_Formations(const std::string& root);

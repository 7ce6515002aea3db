#pragma once
// The demo tree's placement file of C1M1A and the command files of its placed units.
#include <string>

bool vnMKCONTENT_Placements(const std::string& root);

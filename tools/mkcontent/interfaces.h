#pragma once
// The demo tree's mission interface files.
#include <string>

bool vnMKCONTENT_Interfaces(const std::string& root);

#pragma once
// The bug bodies beside the hopper's in the demo tree's "EXPORT/Pows".
#include <string>

bool vnMKCONTENT_BugBodies(const std::string& root);

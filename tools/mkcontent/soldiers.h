#pragma once
// The foot soldiers' models in the demo tree: a model per infantry, psychic, engineer and civilian
// type at the path its class builds, their shared animation sets, the wounded and victim models, the guns they hold and the
// effect textures their lights and jets draw with.
#include <string>

bool vnMKCONTENT_Soldiers(const std::string& root);

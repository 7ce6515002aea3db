#pragma once
// The foot soldiers' models in the demo tree: a model per infantry, psychic, engineer and civilian
// type at the path its class builds, their shared animation sets, the wounded and victim models, the guns they hold and the
// effect textures their lights and jets draw with.
#include <string>
#include <utility>
#include <vector>

#include "tools/writers/pow_writer.h"

bool vnMKCONTENT_Soldiers(const std::string& root);
// The soldiers' bodies a mission shows, each at the path its class loads it from: the foot
// soldiers' and suits' models and sets, the wounded and the victim.
std::vector<std::pair<std::string, vnMODEL>> vnMKCONTENT_SoldierBodies();

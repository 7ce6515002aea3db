#pragma once
// The program's unit class list, registered by the root task into the unit manager's registry.
#include <cstdint>

// Registers the unit classes that exist in the program as task types, with their goal builders.
int32_t vnUNITMAN_RegisterUnitClasses();
// Keeps only the goal builders of the list's classes: a world whose classes are registered one
// by one still starts with every bug's goal tables.
void vnUNITMAN_RegisterGoalBuilders();

#pragma once
// A unit class as the kernel registers it. Each class module gives its row beside its handler;
// the program's class list (shell/classes/unitclasses.cpp) lists the rows and registers them here.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"

// The largest controller instance of a class: the kernel's task memory keeps room for one of this
// size for every unit (the largest class of 32-bit pointers took 792 bytes).
constexpr int32_t VNUNIT_MAX_CONTROLLER_BYTES = 1536;

struct VNBUG_GOALTABLE;
// Builds a class's goal tables into the manager's default (Cortex) table or its class slots.
using VNUNIT_GOALBUILDER = void (*)(VNBUG_GOALTABLE* defaultTable, VNBUG_GOALTABLE* classTables);

struct VNUNIT_CLASSROW {
  int32_t nTypeId;
  SGE_TASKHANDLER pHandler;  // null while the class is not part of the program
  int32_t nInstanceBytes;
  const char* pszName = "";
  // Zero-filled: the task memory is reused from unit to unit, and a field a class's create step
  // leaves unset would otherwise hold what the memory's last owner left there.
  int32_t fFlags = SGE_TTF_ZERO_DATA;
  VNUNIT_GOALBUILDER pBuildGoals = nullptr;  // run at every manager start-up once registered
};

// The row with its goal builder.
constexpr VNUNIT_CLASSROW vnUNITMAN_WithGoals(VNUNIT_CLASSROW row, VNUNIT_GOALBUILDER build) {
  row.pBuildGoals = build;
  return row;
}

// Registers the class with the kernel and keeps its goal builder; 1, or 0 after a trace that
// names it.
int32_t vnUNITMAN_RegisterClass(const VNUNIT_CLASSROW& row);
// Keeps the row's goal builder (once per class, in the order of first registration).
void vnUNITMAN_RegisterGoalBuilder(const VNUNIT_CLASSROW& row);
// Runs every kept goal builder: the manager's start-up.
void vnUNITMAN_BuildGoalTables(VNBUG_GOALTABLE* defaultTable, VNBUG_GOALTABLE* classTables);

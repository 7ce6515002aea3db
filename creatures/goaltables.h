#pragma once
// Every bug class's goal-trigger table builder; the program's class list puts each table in the
// class's slot (the class header names the slot).
struct VNBUG_GOALTABLE;

void vnBlisterBomber_BuildGoalTable(VNBUG_GOALTABLE* table);
void vnChameleon_BuildGoalTable(VNBUG_GOALTABLE* table);
void vnChariot_BuildGoalTable(VNBUG_GOALTABLE* table);
void vnConsort_BuildGoalTable(VNBUG_GOALTABLE* table);
// List 1 walks, list 2 flies.
void vnHopper_BuildGoalTable(VNBUG_GOALTABLE* table);
void vnLarval_BuildGoalTable(VNBUG_GOALTABLE* table);
// Into its slot and the spare slot after it.
void vnPlasmaBug_BuildGoalTable(VNBUG_GOALTABLE* table);
void vnRhino_BuildGoalTable(VNBUG_GOALTABLE* table);
void vnRoyalWarrior_BuildGoalTable(VNBUG_GOALTABLE* table);
void vnSpitBug_BuildGoalTable(VNBUG_GOALTABLE* table);
void vnTanker_BuildGoalTable(VNBUG_GOALTABLE* table);
void vnWarriorBug_BuildGoalTable(VNBUG_GOALTABLE* table);
// The worker's table and the psycho worker's, each into its own slot.
void vnWorker_BuildGoalTable(VNBUG_GOALTABLE* table);
void vnWorker_BuildPsychoGoalTable(VNBUG_GOALTABLE* table);

#pragma once
// A scripted mission's demo content as a row, as its script is one: the mission's code names
// every folder it writes ("EXPORT/Terrain/<code>", "missions/<code>", "platoons/<code>.plt"), the
// ground is a few fields, and the rest is what the row's builder returns. One writer writes
// every row, after making sure no two rows write one file.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/models/terrain.h"
#include "tools/writers/b2d_writer.h"
#include "tools/writers/bstar_writer.h"
#include "tools/writers/bughole_writer.h"
#include "tools/writers/feature_writer.h"
#include "tools/writers/interface_writer.h"
#include "tools/writers/missiontext_writer.h"
#include "tools/writers/placement_writer.h"
#include "tools/writers/platoon_writer.h"
#include "tools/writers/pow_writer.h"
#include "tools/writers/ppm_writer.h"
#include "tools/writers/sse_writer.h"

// A bug hole's file, "missions/<code>/bh_<node>.txt".
struct VNMKCONTENT_HOLE {
  std::string node;
  VNWRITE_BUGHOLEFILE file;
};
// A sequence and its path under the tree, starting "EXPORT/SSE/".
struct VNMKCONTENT_SEQUENCE {
  std::string path;
  VNWRITE_SSE sse;
};
// A placed unit's command file, "missions/<code>/<file>", holding one block.
struct VNMKCONTENT_COMMANDFILE {
  std::string file;
  VNWRITE_PLACEBLOCK block;
};
// A picture file (.b2d) at its path under the tree.
struct VNMKCONTENT_PICTURES {
  std::string path;
  vnB2D_FILE file;
};
// A picture (.ppm) at its path under the tree, beside it its low-detail half.
struct VNMKCONTENT_IMAGE {
  std::string path;
  vnPPM_IMAGE image;
};
// A model file (.pow) at its path under the tree.
struct VNMKCONTENT_MODEL {
  std::string path;
  vnMODEL model;
};
// A platoon in a save slot ("platoons/sg<n>.plt").
struct VNMKCONTENT_SLOT {
  std::string slot;
  VNWRITE_PLATOON platoon;
};

// What a mission writes besides its ground; a part left empty is not written.
struct VNMKCONTENT_CONTENT {
  bool complete = true;  // false: a builder failed, after a trace, and none of it is written
  std::optional<VNWRITE_BSTARNET> network;
  std::vector<VNMKCONTENT_HOLE> holes;
  std::optional<VNWRITE_PLACEMENTFILE> placements;
  std::vector<VNMKCONTENT_COMMANDFILE> commandFiles;
  std::vector<VNMKCONTENT_SEQUENCE> sequences;
  std::optional<VNWRITE_MISSIONTEXT> text;  // in English
  std::optional<VNWRITE_INTERFACEFILE> face;
  std::vector<VNMKCONTENT_PICTURES> pictures;
  std::vector<VNMKCONTENT_IMAGE> images;
  std::vector<VNMKCONTENT_MODEL> models;
  std::optional<VNWRITE_PLATOON> platoon;  // the mission's own; its next mission is the row's
  std::vector<VNMKCONTENT_SLOT> slots;
};

// The mission's terrain (vnMKCONTENT_MissionTerrain): cells of that many file units, its own
// props made for its terrain folder, that many patches, its ground raised by height.
struct VNMKCONTENT_GROUNDROW {
  bool write = true;
  int32_t cell = vnMODELS_TERRAIN_CELL;
  vnFEATURE_SET (*props)(const std::string& terrainFolder) = nullptr;
  uint32_t patchesX = vnMODELS_TERRAIN_PATCHES, patchesY = vnMODELS_TERRAIN_PATCHES;
  vnMODELS_HEIGHT height = nullptr;
  float light = 1.0f;  // below 1: a night mission's ground under a night sky
};

// A line of the locale's English table that the mission's script shows. Each line belongs to
// one mission: the table holds one text a number.
struct VNMKCONTENT_LINE {
  int number;
  const char* text;
};

// A part of a mission's content, added by one of its builders.
using VNMKCONTENT_PART = void (*)(VNMKCONTENT_CONTENT* content);
constexpr size_t VNMKCONTENT_MAX_PARTS = 10;

// A mission: its code, its ground, its content as one builder's or its parts', in order, its
// text (in English: objectives, briefing, debriefing, story, time; none where no section has a
// line) and the locale lines its script shows.
struct VNMKCONTENT_MISSIONROW {
  const char* code = nullptr;
  VNMKCONTENT_GROUNDROW ground = {};
  VNMKCONTENT_CONTENT (*content)() = nullptr;
  std::array<VNMKCONTENT_PART, VNMKCONTENT_MAX_PARTS> parts = {};
  VNWRITE_MISSIONTEXT text = {};
  std::span<const VNMKCONTENT_LINE> lines = {};
};
// What the row's builders make of its content.
VNMKCONTENT_CONTENT vnMKCONTENT_BuildContent(const VNMKCONTENT_MISSIONROW& row);

// The demo tree's missions, one row each (missionrows.cpp).
std::span<const VNMKCONTENT_MISSIONROW* const> vnMKCONTENT_MissionRows();

// The files (and the terrain folder) a row's content writes, relative to the tree and in lower
// case: the game looks names up without case, so two spellings are one file.
std::vector<std::string> vnMKCONTENT_MissionPaths(const VNMKCONTENT_MISSIONROW& row,
                                                  const VNMKCONTENT_CONTENT& content);
// Writes every row's ground and content. False, after a trace naming both rows, when two rows
// would write one file, before anything is written; false when a file cannot be written.
bool vnMKCONTENT_WriteMissions(const std::string& root,
                               std::span<const VNMKCONTENT_MISSIONROW* const> rows);

// The path of a command file of the mission's, as a placed unit names it.
std::string vnMKCONTENT_CommandPath(const char* code, const std::string& file);
// Adds a command file that gives a unit that label, once for the units that share it, and
// returns its path.
std::string vnMKCONTENT_AddLabel(VNMKCONTENT_CONTENT* content, const char* code,
                                 const std::string& file, const std::string& label);
// The sequences in that folder ("EXPORT/SSE/<mission>/"), each in a file of its own name.
std::vector<VNMKCONTENT_SEQUENCE> vnMKCONTENT_SequencesIn(const std::string& folder,
                                                          std::vector<VNWRITE_SSE> sequences);
// The plain players of a mission: the human on side 1, the computer on side 2.
VNWRITE_PLACEMENTFILE vnMKCONTENT_PlainPlayers();

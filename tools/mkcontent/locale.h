#pragma once
#include <map>
#include <span>
#include <string>

struct VNMKCONTENT_MISSIONROW;

// The demo's English table: its fixed lines, the game's own lines (shell/ownlines.h) and the
// lines the rows' scripts show, into out. False, after a trace naming the line and its two
// texts, when two of them give one line, or after one naming a line past the file's reach.
bool vnMKCONTENT_EnglishLines(std::span<const VNMKCONTENT_MISSIONROW* const> rows,
                              std::map<int, std::string>* out);

// Writes the four languages' locale tables of the demo tree, every line of the file's reach; false
// when the English table is refused or a file cannot be written.
bool vnMKCONTENT_Locale(const std::string& root);

#pragma once
// The demo tree's C3M1, played with its script: the first mission's ground drawn five times wider.
// One grid of regions in the south-east holds the script's places a cell apart: the landing
// zone "LZ", the bomb site "SS1" with the blast mark "Blast" beside it and the armed bug hole
// "Hole" (wave 2) a cell south of the mark, within a nova bomb's reach, "SS3", the hill "Hill",
// the sergeant's area "SgtDun" and the retrieval zone "RZone". The gate and the building stand by
// (937, 81); three zombies wait three cells east of "SgtDun". The opening (which stands each
// fielded soldier about "LZ") and the sergeant's sequences, the mission's text, interface file
// (four nova bombs allowed), locale lines and its platoon "platoons/C3M1.plt", two soldiers
// carrying two nova bombs each, come with it.

constexpr char VNMKCONTENT_BLAST_MISSION[] = "C3M1";
// Seconds the opening shows the team under the bars once the script's black cover has lifted.
constexpr float VNMKCONTENT_BLAST_SHOWN_SECONDS = 3.5f;
constexpr int VNMKCONTENT_BLAST_ZOMBIES = 3;
// The platoon's slots whose soldiers carry two nova bombs each.
constexpr int VNMKCONTENT_BLAST_CARRIERS[2] = {37, 38};


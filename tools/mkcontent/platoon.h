#pragma once
// The demo tree's promotion table "units/vn_promote.txt", the platoon in play
// "platoons/inplay.plt" (a full strike team whose next mission is C1M1A), the same platoon in
// save slot 0 and as C1M1A's own platoon, and a damaged save slot.
#include <span>
#include <string>

#include "tools/writers/platoon_writer.h"

// The demo platoon: its lieutenant, two sergeants and specialists, going into C1M1A.
VNWRITE_PLATOON vnMKCONTENT_DemoPlatoon();
bool vnMKCONTENT_Platoon(const std::string& root);
// Writes the platoon into its save slot ("platoons/sg<n>.plt" under root), making the folder.
bool vnMKCONTENT_WriteSaveSlot(const std::string& root, const char* slot,
                               const VNWRITE_PLATOON& platoon);

// Each mission the demo tree holds has its own platoon, "platoons/<mission>.plt", whose next
// mission it is: scripts/run-game and the playthroughs put it in play. The save slots stay the
// player's and the free-play beds'.
inline std::string vnMKCONTENT_MissionPlatoonFile(const std::string& mission) {
  return "platoons/" + mission + ".plt";
}
// The demo platoon under that name going into that mission, without specialists, as the
// campaign's missions take it; the soldiers of the slots given carry a nova bomb in each tech
// slot.
VNWRITE_PLATOON vnMKCONTENT_CampaignPlatoon(const char* name, const char* mission,
                                            std::span<const int> novaBombCarriers = {});
// Writes the platoon as the own platoon of its next mission, making the folder.
bool vnMKCONTENT_WriteMissionPlatoon(const std::string& root, const VNWRITE_PLATOON& platoon);
// vnMKCONTENT_CampaignPlatoon written as the mission's own.
bool vnMKCONTENT_WriteCampaignPlatoon(const std::string& root, const char* name, const char* mission,
                                      std::span<const int> novaBombCarriers = {});

constexpr char VNMKCONTENT_FIRST_SLOT[] = "platoons/sg0.plt";
constexpr char VNMKCONTENT_FIRST_SLOT_NAME[] = "First Landing";
constexpr char VNMKCONTENT_DAMAGED_SLOT[] = "platoons/sg5.plt";

/*
 * Builds the demo platoon from a fixed roster of ten soldiers and writes it several ways: the
 * promotion table, the platoon in play, the first save slot, C1M1A's own platoon, and a copy with
 * one byte overwritten. The campaign variant takes the demo platoon, clears every slot from the
 * first specialist on and can arm chosen soldiers with nova bombs. Every writer makes the
 * "platoons" folder before writing into it, and the chains of && stop at the first failure.
 */
#include "tools/mkcontent/platoon.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/trace.h"
#include "tools/writers/platoon_writer.h"
#include "tools/writers/promote_writer.h"
#include "world/platoon/platman.h"

namespace {

// Each rank adds a little more than the one before it; the stats are in the platoon's order.
VNWRITE_PROMOTIONS Promotions() {
  // Stat 0 of each rank gets (r + 1) * 5 and every other stat (r + 1) * 2, so row 2 holds 15 for
  // the first stat and 6 for the rest.
  VNWRITE_PROMOTIONS rows{};
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t s = 0; s < rows[r].size(); ++s) rows[r][s] = static_cast<float>(r + 1) * (s == 0 ? 5.0f : 2.0f);
  return rows;
}

struct MEMBER {
  int slot;
  const char* name;
  int rank;
  int experience;  // the least of the rank
  int profile;
  // The "NULL" strings are written as they stand into the unit's type list.
  const char* specialist;  // "NULL" for none
  const char* weapon;
};

constexpr char kRifle[] = "VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0";
constexpr char kLightRifle[] = "VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0";
constexpr char kGrenades[] = "VN_UNIT_TYPE_WEAPON_GRENADE_0";

// The lieutenant leads squad 1; squads 2 and 3 have their sergeants, squad 2 a grenadier; the
// specialists close.
constexpr MEMBER kTeam[] = {
    {36, "Aron Halden", 4, 6000, 2, "NULL", kRifle},
    {37, "Anwen Corran", 0, 0, 84, "VN_UNIT_TYPE_TERRAN_MEDIC_FEM", kLightRifle},
    {38, "Bram Dorn", 0, 0, 23, "NULL", kLightRifle},
    {42, "Cole Garrow", 3, 3500, 30, "NULL", kRifle},
    {43, "Dane Ivers", 0, 0, 26, "NULL", kGrenades},
    {48, "Evan Fenwick", 2, 1800, 31, "NULL", kRifle},
    {49, "Brisa Frayne", 0, 0, 85, "NULL", kLightRifle},
    {54, "Finn Eskar", 1, 800, 24, "VN_UNIT_TYPE_TERRAN_COMBATENG", kLightRifle},
    {55, "Calla Gorse", 1, 800, 86, "VN_UNIT_TYPE_TERRAN_MIST_FEM", "NULL"},
    {56, "Gil Jorund", 1, 800, 25, "VN_UNIT_TYPE_TERRAN_PSYCHIC", "NULL"},
};

}  // namespace

// Each member lands at the index given by its slot, and slots no member names stay as the default
// platoon leaves them; every slot must lie within units.
VNWRITE_PLATOON vnMKCONTENT_DemoPlatoon() {
  VNWRITE_PLATOON p;
  p.name = "Demo";
  p.ltName = kTeam[0].name;
  p.platoonName = "Demo Platoon";
  p.profile = kTeam[0].profile;
  p.insignia = 1;
  p.currentLevel = "C1M1A";
  for (const MEMBER& m : kTeam) {
    VNWRITE_PLATOON_UNIT u;
    u.name = m.name;
    u.rank = m.rank;
    u.experience = m.experience;
    u.profile = m.profile;
    u.stats = {100, 100, 100, 100, 100, 100, 100};
    // Profiles 84, 85 and 86 get the female suit; every lower profile gets the male one.
    const bool woman = m.profile >= 84;
    // The type list's third entry is the specialist and its fourth the weapon; the other entries
    // are "NULL".
    u.types = {woman ? "VN_UNIT_TYPE_TERRAN_ZR_0_FEM" : "VN_UNIT_TYPE_TERRAN_ZR_0", "NULL",
               m.specialist, m.weapon, "NULL", "NULL", "NULL"};
    p.units[static_cast<size_t>(m.slot)] = u;
  }
  return p;
}

// A slot whose bytes were altered after it was written: the files screen offers it as empty.
bool WriteDamagedSlot(const std::string& path) {
  // The platoon is written in full and then one byte at offset 40 is overwritten with 0x5A; "r+b"
  // lets the byte be changed without truncating the file.
  VNWRITE_PLATOON p = vnMKCONTENT_DemoPlatoon();
  p.name = "Damaged";
  if (!vnWRITE_PlatoonFile(path, p)) return false;
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) return false;
  const bool ok = std::fseek(f, 40, SEEK_SET) == 0 && std::fputc(0x5A, f) != EOF;
  // The file is closed even when the seek or the write failed, and the result fails if either the
  // close or the write failed.
  return std::fclose(f) == 0 && ok;
}

bool vnMKCONTENT_Platoon(const std::string& root) {
  VNWRITE_PLATOON first = vnMKCONTENT_DemoPlatoon();
  first.name = VNMKCONTENT_FIRST_SLOT_NAME;
  // The folders come first because every file after them is written inside them.
  const bool ok = PLAT_MakeDirectory((root + "/units").c_str()) &&
                  PLAT_MakeDirectory((root + "/platoons").c_str()) &&
                  vnWRITE_PromoteFile(root + "/units/vn_promote.txt", Promotions()) &&
                  vnWRITE_PlatoonFile(root + "/platoons/inplay.plt", vnMKCONTENT_DemoPlatoon()) &&
                  vnWRITE_PlatoonFile(root + "/" + VNMKCONTENT_FIRST_SLOT, first) &&
                  vnMKCONTENT_WriteMissionPlatoon(root, vnMKCONTENT_DemoPlatoon()) &&
                  WriteDamagedSlot(root + "/" + VNMKCONTENT_DAMAGED_SLOT);
  if (!ok) PLAT_Trace("vnMKCONTENT_Platoon: could not write the promotions and the platoon\n");
  return ok;
}

bool vnMKCONTENT_WriteSaveSlot(const std::string& root, const char* slot,
                               const VNWRITE_PLATOON& platoon) {
  return PLAT_MakeDirectory((root + "/platoons").c_str()) &&
         vnWRITE_PlatoonFile(root + "/" + slot, platoon);
}

// The file name comes from the platoon's next mission, so "C1M1A" gives "platoons/C1M1A.plt".
bool vnMKCONTENT_WriteMissionPlatoon(const std::string& root, const VNWRITE_PLATOON& platoon) {
  return PLAT_MakeDirectory((root + "/platoons").c_str()) &&
         vnWRITE_PlatoonFile(root + "/" + vnMKCONTENT_MissionPlatoonFile(platoon.currentLevel), platoon);
}

VNWRITE_PLATOON vnMKCONTENT_CampaignPlatoon(const char* name, const char* mission,
                                            std::span<const int> novaBombCarriers) {
  // These are indices into a unit's type list; both tech entries get the nova bomb.
  constexpr size_t kTech1 = 5, kTech2 = 6;
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = name;
  platoon.currentLevel = mission;
  // Every slot from the first specialist to the end is emptied, whether or not the roster filled
  // it.
  for (size_t slot = VNPLATOON_FIRST_SPECIALIST; slot < platoon.units.size(); ++slot)
    platoon.units[slot].reset();
  // at() throws when a slot is out of range; a slot with no soldier in it is skipped.
  for (int slot : novaBombCarriers)
    if (auto& soldier = platoon.units.at(static_cast<size_t>(slot)))
      soldier->types[kTech1] = soldier->types[kTech2] = "VN_UNIT_TYPE_TECH_NOVABOMB";
  return platoon;
}

bool vnMKCONTENT_WriteCampaignPlatoon(const std::string& root, const char* name, const char* mission,
                                      std::span<const int> novaBombCarriers) {
  return vnMKCONTENT_WriteMissionPlatoon(root,
                                         vnMKCONTENT_CampaignPlatoon(name, mission, novaBombCarriers));
}

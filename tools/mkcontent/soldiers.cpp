// Infantry models, animation sets, wounded and victim models, guns and effect textures.
#include "tools/mkcontent/soldiers.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "platform/files.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "tools/models/soldiers.h"
#include "tools/writers/wav_writer.h"
#include "terran/civilian.h"
#include "terran/engineer.h"
#include "terran/infantry.h"
#include "terran/mist.h"
#include "terran/psychic.h"
#include "terran/scoutsuit.h"
#include "terran/suit.h"
#include "terran/terunit.h"
#include "world/unittype/unittype.h"

namespace {

constexpr uint32_t kTicks = 4800;  // a second per animation

constexpr const char* kWounded[] = {"TCapMaMWounded", "TMedicMaMWounded", "TCapFeMWounded"};

std::vector<std::string> SoldierAnims() {
  const char* const* names = vnTERUNIT_GetAnimNames();
  return {names, names + VNTERUNIT_ANIM_NAMES};
}

// The spoken lines, a short tone each, in every voice a profile can have: the soldiers' and
// the mission's (retrieval called or refused, a medevac, no boat, the lieutenant down: 58-62,
// and the lines after them up to the table's end); the sound system looks for
// "sound/profiles/Voice<type>/Line<line>.wav" for every line of its table.
constexpr int32_t kVoiceLines = VN_SOUND_VOICE_LINES;
constexpr int32_t kVoiceRate = 22050;
constexpr float kVoiceSeconds = 0.2f;
constexpr int32_t kVoiceAmplitude = 9000;

bool WriteVoices(const std::string& root) {
  bool ok = true;
  for (int32_t type = 0; type < VN_SOUND_NUM_VOICE_TYPES; ++type) {
    for (int32_t line = 0; line < kVoiceLines; ++line) {
      char file[64];
      std::snprintf(file, sizeof file, "sound/profiles/Voice%d/Line%02d.wav", type, line);
      vnWAV_SOUND sound;
      sound.rate = kVoiceRate;
      const float hz = 300.0f + 60.0f * static_cast<float>(type) + 5.0f * static_cast<float>(line);
      sound.samples = vnWRITE_Tone(kVoiceRate, kVoiceSeconds, hz, kVoiceAmplitude);
      ok = vnWRITE_WavFile(root, file, sound) && ok;
    }
  }
  return ok;
}

// The psychics', Mist soldiers', engineers' and civilians' models and shared sets, as their
// classes name them.
void OtherFootModels(std::set<std::string>& models) {
  const auto add = [&](const VNINFANTRY_MODEL& model) {
    models.insert(model.path);
    models.insert(model.set);
  };
  for (const uint32_t rowFlags : {0u, VNINFANTRY_ROW_FEMALE}) {
    for (const int32_t type : {VN_UNIT_TYPE_TERRAN_PSYCHIC, VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM,
                               VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR}) {
      VNINFANTRY_MODEL model{};
      vnPSYCHIC_ModelFor(type, rowFlags, &model);
      add(model);
    }
    for (const int32_t type : {VN_UNIT_TYPE_TERRAN_MIST, VN_UNIT_TYPE_TERRAN_MIST_FEM}) {
      VNINFANTRY_MODEL model{};
      vnMIST_ModelFor(type, rowFlags, &model);
      add(model);
    }
    for (int32_t type = VN_UNIT_TYPE_TERRAN_CIVILIAN; type <= VN_UNIT_TYPE_TERRAN_CHILD; ++type) {
      if (vnUNITMAN_GetTypeInfo(type)->nClassId != VNTT_TERRAN_CIVILIAN &&
          type != VN_UNIT_TYPE_TERRAN_ZR_MAJOR_FERRAND)
        continue;
      VNINFANTRY_MODEL model{};
      vnCIVILIAN_ModelFor(type, rowFlags, &model);
      add(model);
    }
  }
  for (const int32_t type : {VN_UNIT_TYPE_TERRAN_COMBATENG, VN_UNIT_TYPE_TERRAN_COMBATENG_FEM}) {
    VNINFANTRY_MODEL model{};
    vnENGINEER_ModelFor(type, &model);
    add(model);
  }
}

bool WriteModel(const std::string& root, const std::string& path, const vnMODEL& model) {
  return vnWRITE_POWNamed(root + "/" + path, model);
}

// The suits' models and shared sets (the suit's own model and its set are one file where the
// names meet); the guns of their rows, the revolver, the launchers and the capture gun.
void SuitModels(std::set<std::string>* models, std::set<std::string>* guns) {
  using MODELFN = void (*)(int32_t, uint32_t, VNSUIT_MODEL*);
  const std::pair<MODELFN, std::pair<int32_t, int32_t>> classes[] = {
      {vnSUIT_BrakkarModel, {VN_UNIT_TYPE_SUIT_BRAKKAR_0, VN_UNIT_TYPE_SUIT_BRAKKAR_2_FEM}},
      {vnSUIT_CommandModel, {VN_UNIT_TYPE_SUIT_COMMAND_0, VN_UNIT_TYPE_SUIT_COMMAND_2_FEM}},
      {vnSUIT_ScoutModel, {VN_UNIT_TYPE_SUIT_SCOUT_0, VN_UNIT_TYPE_SUIT_SCOUT_2_FEM}}};
  for (const auto& [modelFor, types] : classes) {
    for (int32_t type = types.first; type <= types.second; ++type) {
      for (const uint32_t rowFlags : {0u, VNINFANTRY_ROW_FEMALE}) {
        VNSUIT_MODEL model{};
        modelFor(type, rowFlags, &model);
        models->insert(model.path);
        models->insert(model.set);
      }
      const VNUNIT_TYPE* info = vnUNITMAN_GetTypeInfo(type);
      // Its own gun, the revolver, the bolt guns, launchers and capture gun a suit may be handed
      // (alone or in pairs).
      for (const int32_t gun :
           {info ? info->anLinked[0] : -1, int32_t{VN_UNIT_TYPE_WEAPON_REVOLVER},
            int32_t{VN_UNIT_TYPE_WEAPON_LIGHTCANNON_0}, int32_t{VN_UNIT_TYPE_WEAPON_LIGHTCANNON_1},
            int32_t{VN_UNIT_TYPE_WEAPON_PLASMACANNON_0}, int32_t{VN_UNIT_TYPE_WEAPON_PLASMACANNON_1},
            int32_t{VN_UNIT_TYPE_WEAPON_PLASMAGUN_0}, int32_t{VN_UNIT_TYPE_WEAPON_PLASMAGUN_1},
            int32_t{VN_UNIT_TYPE_WEAPON_MISSILE_0}, int32_t{VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0},
            int32_t{VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0}}) {
        if (gun < 0) continue;
        if (const int32_t variant = vnUNITTYPE_SharedFlags(type, gun))
          guns->insert(vnUNITMAN_BuildPowName(gun, variant, "m", ""));
        // A tier-0 suit holds its guns in pairs, one in each hand.
        if (vnTERUNIT_IsTier0Suit(type))
          for (const char* side : {"L", "R"}) guns->insert(vnUNITMAN_BuildPowName(gun, 8, "m", side));
      }
    }
  }
}

// The outfitting view's models: every soldier type's front-end body, a man's and a woman's, with
// the guns' pair locators and one pose per hand variant, and the guns he may be shown holding.
bool WriteSetupModels(const std::string& root, const std::vector<int32_t>& armed) {
  const vnMODEL body = vnMODELS_Soldier("setup", {"h1", "h2", "h3", "h4"}, kTicks);
  const vnMODEL gunModel = vnMODELS_Gun("gun");
  std::vector<int32_t> types = armed;
  for (int32_t t = VN_UNIT_TYPE_SUIT_COMMAND_0; t <= VN_UNIT_TYPE_TERRAN_ZR_0_FEM; ++t) types.push_back(t);
  std::set<std::string> bodies, guns;
  for (const int32_t type : types) {
    for (const char* sex : {"ma", "fe"}) bodies.insert(vnUNITMAN_BuildPowPath(type, sex, "hsetup"));
    for (int32_t gun = VN_UNIT_TYPE_WEAPON_CHAINCANNON_0; gun <= VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE; ++gun) {
      const int32_t variant = vnUNITTYPE_SharedFlags(type, gun);
      if (!variant) continue;
      guns.insert(vnUNITMAN_BuildPowName(gun, variant, "h", ""));
      if (vnUNITTYPE_FlagBitIndex(variant) == 3) guns.insert(vnUNITMAN_BuildPowName(gun, variant, "h", "L"));
    }
  }
  bool ok = true;
  for (const std::string& path : bodies) ok = WriteModel(root, path, body) && ok;
  for (const std::string& path : guns) ok = WriteModel(root, path, gunModel) && ok;
  return ok;
}

}  // namespace

namespace {

// The foot soldiers' models and sets, and the guns they may hold.
void FootModels(std::set<std::string>* models, std::set<std::string>* guns, std::vector<int32_t>* armed) {
  for (const int32_t type : VNINFANTRY_TYPES) {
    for (const uint32_t rowFlags : {0u, VNINFANTRY_ROW_FEMALE}) {
      VNINFANTRY_MODEL model{};
      vnINFANTRY_ModelFor(type, rowFlags, &model);
      models->insert(model.path);
      models->insert(model.set);
    }
  }
  armed->assign(std::begin(VNINFANTRY_TYPES), std::end(VNINFANTRY_TYPES));
  armed->insert(armed->end(), {VN_UNIT_TYPE_TERRAN_PSYCHIC, VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM,
                               VN_UNIT_TYPE_TERRAN_COMBATENG, VN_UNIT_TYPE_TERRAN_COMBATENG_FEM,
                               VN_UNIT_TYPE_TERRAN_MIST, VN_UNIT_TYPE_TERRAN_MIST_FEM});
  for (const int32_t type : *armed) {
    const VNUNIT_TYPE* info = vnUNITMAN_GetTypeInfo(type);
    // Its own gun, and the guns any soldier may be handed in a mission.
    for (int32_t gun : {info ? info->anLinked[0] : -1, int32_t{VN_UNIT_TYPE_WEAPON_CHAINCANNON_0},
                        int32_t{VN_UNIT_TYPE_WEAPON_GRENADE_0}, int32_t{VN_UNIT_TYPE_WEAPON_SHOTGUN_0},
                        int32_t{VN_UNIT_TYPE_WEAPON_FLAME_0}, int32_t{VN_UNIT_TYPE_WEAPON_FLAME_1},
                        int32_t{VN_UNIT_TYPE_WEAPON_MISSILE_0}, int32_t{VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0},
                        int32_t{VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0},
                        int32_t{VN_UNIT_TYPE_WEAPON_PLASMAGUN_0}, int32_t{VN_UNIT_TYPE_WEAPON_PLASMAGUN_1}}) {
      const int32_t variant = gun < 0 ? 0 : vnUNITTYPE_SharedFlags(type, gun);
      if (variant) guns->insert(vnUNITMAN_BuildPowName(gun, variant, "m", ""));
    }
  }
  OtherFootModels(*models);
}

}  // namespace

std::vector<std::pair<std::string, vnMODEL>> vnMKCONTENT_SoldierBodies() {
  std::set<std::string> models, suits, guns;
  std::vector<int32_t> armed;
  FootModels(&models, &guns, &armed);
  SuitModels(&suits, &guns);
  std::vector<std::pair<std::string, vnMODEL>> out;
  const std::vector<std::string> anims = SoldierAnims();
  const vnMODEL soldier = vnMODELS_Soldier("soldier", anims, kTicks);
  for (const std::string& path : models) out.emplace_back(path, soldier);
  for (const std::string& path : suits) {
    if (models.count(path)) continue;  // the infantry's set
    const std::string name = path.substr(path.rfind('/') + 1, path.rfind('.') - path.rfind('/') - 1);
    out.emplace_back(path, vnMODELS_Suit(name, anims, kTicks));
  }
  const vnMODEL wounded =
      vnMODELS_Soldier("wounded", {"wounded", "helpMe", "getup", "pullrope"}, kTicks);
  for (const char* file : kWounded) out.emplace_back(std::string("Export/Pows/") + file + ".pow", wounded);
  out.emplace_back(VNINFANTRY_VICTIM_MODEL,
                   vnMODELS_Soldier("victim", {std::begin(VNINFANTRY_VICTIM_NAMES), std::end(VNINFANTRY_VICTIM_NAMES)},
                                    kTicks));
  return out;
}

bool vnMKCONTENT_Soldiers(const std::string& root) {
  bool ok = true;
  for (const auto& [path, model] : vnMKCONTENT_SoldierBodies()) ok = WriteModel(root, path, model) && ok;
  std::set<std::string> models, guns{"Export/Pows/h1_wrevolverm.pow"};
  std::vector<int32_t> armed;
  FootModels(&models, &guns, &armed);
  SuitModels(&models, &guns);
  ok = WriteSetupModels(root, armed) && ok;
  const vnMODEL gunModel = vnMODELS_Gun("gun");
  for (const std::string& gun : guns) ok = WriteModel(root, gun, gunModel) && ok;
  // A spent case a gun throws out: the barrel will do at this size.
  ok = WriteModel(root, "Export/Pows/shell.pow", gunModel) && ok;
  ok = WriteVoices(root) && ok;
  if (!ok) PLAT_Trace("mkcontent: the soldiers under %s are incomplete\n", root.c_str());
  return ok;
}

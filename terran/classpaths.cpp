// Which model file and shared animation set the psychics, engineers, civilians and Mist soldiers
// load. Kept apart from their classes so that the content writer can name the same files.
#include <cstdio>

#include "terran/civilian.h"
#include "terran/engineer.h"
#include "terran/mist.h"
#include "terran/psychic.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

void Fill(VNINFANTRY_MODEL* out, const char* path, const char* set) {
  std::snprintf(out->path, sizeof out->path, "%s", path);
  out->set = set;
  out->zombie = 0;
}

// A class of two types of its own, male and female, over a shared set: another type borrowing
// the class takes the male's model.
void PairedModel(int32_t type, uint32_t rowFlags, int32_t male, int32_t female, const char* set,
                 VNINFANTRY_MODEL* out) {
  const bool own = type == male || type == female;
  const char* infix = own && (rowFlags & VNINFANTRY_ROW_FEMALE) ? "fe" : "ma";
  Fill(out, vnUNITMAN_BuildPowPath(own ? type : male, infix, "manims"), set);
}

}  // namespace

void vnPSYCHIC_ModelFor(int32_t type, uint32_t rowFlags, VNINFANTRY_MODEL* out) {
  PairedModel(type, rowFlags, VN_UNIT_TYPE_TERRAN_PSYCHIC, VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM,
              VNPSYCHIC_SHARED_SET, out);
}

void vnENGINEER_ModelFor(int32_t type, VNINFANTRY_MODEL* out) {
  Fill(out, vnUNITMAN_BuildPowPath(type, "", "eermanims"), VNENGINEER_SHARED_SET);
}

void vnCIVILIAN_ModelFor(int32_t type, uint32_t rowFlags, VNINFANTRY_MODEL* out) {
  const char* sexed = (rowFlags & VNINFANTRY_ROW_FEMALE) ? "fe" : "ma";
  const char* infix = "ma";
  int32_t prefixOf = type;
  switch (type) {
    case VN_UNIT_TYPE_TERRAN_CIVILIAN:
    case VN_UNIT_TYPE_TERRAN_CIVILIAN_FEM:
    case VN_UNIT_TYPE_TERRAN_CIVILIAN2:
    case VN_UNIT_TYPE_TERRAN_CIVILIAN2_FEM:
    case VN_UNIT_TYPE_TERRAN_CAMERAMAN:
    case VN_UNIT_TYPE_TERRAN_SCIENTIST:
    case VN_UNIT_TYPE_TERRAN_SCIENTIST_FEM: infix = sexed; break;
    case VN_UNIT_TYPE_TERRAN_CIVILIAN3:
    case VN_UNIT_TYPE_TERRAN_CIVILIAN3_FEM: break;
    case VN_UNIT_TYPE_TERRAN_ZR_MAJOR_FERRAND:
    case VN_UNIT_TYPE_TERRAN_CHILD: infix = ""; break;
    default: prefixOf = VN_UNIT_TYPE_TERRAN_CIVILIAN; break;
  }
  Fill(out, vnUNITMAN_BuildPowPath(prefixOf, infix, "manims"),
       type == VN_UNIT_TYPE_TERRAN_CHILD ? VNCIVILIAN_CHILD_SET : VNCIVILIAN_SET);
}

void vnMIST_ModelFor(int32_t type, uint32_t rowFlags, VNINFANTRY_MODEL* out) {
  PairedModel(type, rowFlags, VN_UNIT_TYPE_TERRAN_MIST, VN_UNIT_TYPE_TERRAN_MIST_FEM,
              VNMIST_SHARED_SET, out);
}

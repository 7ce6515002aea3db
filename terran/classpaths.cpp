// Which model file and shared animation set the psychics, engineers, civilians and Mist soldiers
// load. Kept apart from their classes so that the content writer can name the same files.
#include <cstdio>

#include "terran/civilian.h"
#include "terran/engineer.h"
#include "terran/mist.h"
#include "terran/psychic.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

void vnPSYCHIC_ModelFor(int32_t type, uint32_t rowFlags, VNINFANTRY_MODEL* out) {
  const bool own = type == VN_UNIT_TYPE_TERRAN_PSYCHIC || type == VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM;
  const char* infix = own && (rowFlags & VNINFANTRY_ROW_FEMALE) ? "fe" : "ma";
  const char* path = vnUNITMAN_BuildPowPath(own ? type : VN_UNIT_TYPE_TERRAN_PSYCHIC, infix, "manims");
  std::snprintf(out->path, sizeof out->path, "%s", path);
  out->set = VNPSYCHIC_SHARED_SET;
  out->zombie = 0;
}

void vnENGINEER_ModelFor(int32_t type, VNINFANTRY_MODEL* out) {
  std::snprintf(out->path, sizeof out->path, "%s", vnUNITMAN_BuildPowPath(type, "", "eermanims"));
  out->set = VNENGINEER_SHARED_SET;
  out->zombie = 0;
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
  std::snprintf(out->path, sizeof out->path, "%s", vnUNITMAN_BuildPowPath(prefixOf, infix, "manims"));
  out->set = type == VN_UNIT_TYPE_TERRAN_CHILD ? VNCIVILIAN_CHILD_SET : VNCIVILIAN_SET;
  out->zombie = 0;
}

void vnMIST_ModelFor(int32_t type, uint32_t rowFlags, VNINFANTRY_MODEL* out) {
  const bool own = type == VN_UNIT_TYPE_TERRAN_MIST || type == VN_UNIT_TYPE_TERRAN_MIST_FEM;
  const char* infix = own && (rowFlags & VNINFANTRY_ROW_FEMALE) ? "fe" : "ma";
  const char* path = vnUNITMAN_BuildPowPath(own ? type : VN_UNIT_TYPE_TERRAN_MIST, infix, "manims");
  std::snprintf(out->path, sizeof out->path, "%s", path);
  out->set = VNMIST_SHARED_SET;
  out->zombie = 0;
}

/*
 * Finds, checks and loads the graphics driver library. vnMAIN_LoadDriver runs three steps in
 * order: it reads the GUID recorded by Setup, replaces it with the GUID of the driver file found
 * in the working directory, then loads the first library carrying that GUID. Before it hands the
 * library over, it also requires both terrain entry points and a complete driver table. Each
 * failure ends in a message box and a null or -1 result, and unloading clears the terrain
 * functions taken from the library.
 */
#include "shell/discover.h"

#include <string>

#include "engine/driver/choice.h"
#include "engine/driver/driverbind.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "platform/window/msgbox.h"
#include "shell/app.h"
#include "shell/locale.h"
#include "shell/ownlines.h"
#include "shell/state.h"

namespace {

void DriverNotFound() { vnMAIN_StartBox(VNMAIN_LINE_NO_DRIVER); }

}  // namespace

// Without a GUID to fill, the result is -1 and no box is shown.
int32_t vnMAIN_ReadDriverGuid(PLAT_GUID* out, int32_t* created) {
  if (!out) {
    PLAT_Trace("VNMAIN: vnMAIN_ReadDriverGuid: no GUID to fill\n");
    return -1;
  }
  const SPW_DriverChoice choice = SPW_ReadDriverChoice(out);
  // *created is set only for a choice that was never made, and only when the caller passed
  // somewhere to put it.
  if (choice == SPW_DriverChoice::NotChosen && created) *created = 1;
  return choice == SPW_DriverChoice::Ok ? 1 : -1;
}

// mode and flag are ignored.
int32_t vnMAIN_FindDriverFile(int32_t /*mode*/, int32_t /*flag*/, PLAT_GUID* out) {
  const std::string driverFile = PLAT_LibraryFileName(VN_DRIVER_BASENAME);
  bool found = false;
  PLAT_GUID guid{};
  std::string refusedFile, why;  // the last driver file the loader refused, and its words
  for (const PLAT_FindEntry& e : PLAT_FindFiles(PLAT_LibraryPattern())) {
    // Only the file whose name equals the driver's library name, ignoring case, is tried.
    if (e.isDirectory || !PLAT_EqualNoCase(e.name, driverFile)) continue;
    // A refusal records the file and the loader's words; a later refusal overwrites them, and they
    // are shown only if no file succeeds.
    PLAT_LibraryHandle lib(PLAT_LoadLibrary(e.name.c_str(), &why));
    if (!lib) {
      refusedFile = e.name;
      continue;
    }
    PLAT_GUID candidate{};
    char description[SPPD_DESCRIPTION_SIZE] = {};
    // A file that loads but fails the probe is skipped without a message.
    if (!SPW_ProbeDriverLibrary(lib.get(), description, &candidate)) continue;
    // The last candidate found wins.
    guid = candidate;
    found = true;
    PLAT_Trace("VNMAIN: driver file %s: %s\n", e.name.c_str(), description);
  }
  if (!found && !refusedFile.empty()) {
    // The file is there: "not found" would send the player looking for it.
    vnMAIN_StartBox(VNMAIN_LINE_LIBRARY_NOT_LOADED, {refusedFile, why});
    return -1;
  }
  if (!found) {
    DriverNotFound();
    return -1;
  }
  if (out) *out = guid;
  return 1;
}

int32_t vnMAIN_LoadDriverByGuid(const PLAT_GUID* guid, PLAT_Library** out) {
  if (out) *out = nullptr;
  if (guid && out) {
    for (const PLAT_FindEntry& e : PLAT_FindFiles(PLAT_LibraryPattern())) {
      if (e.isDirectory) continue;
      const std::string lower = PLAT_LowerAsciiText(e.name);
      // The test lowercases the name first, so "Drv_Debug" is skipped as well as "drv_debug".
      if (lower.find("_debug") != std::string::npos || lower.find("_release") != std::string::npos)
        continue;
      PLAT_LibraryHandle lib(PLAT_LoadLibrary(e.name.c_str()));
      PLAT_GUID g{};
      if (!lib || !SPW_LibraryDriverGuid(lib.get(), &g) || !PLAT_GuidEqual(g, *guid)) continue;
      *out = lib.release();
      return 1;
    }
  }
  // A null guid or out pointer also ends here, with the same box.
  vnMAIN_StartBox(VNMAIN_LINE_DRIVER_NOT_LOADED);
  return -1;
}

PLAT_Library* vnMAIN_LoadDriver() {
  PLAT_GUID guid{};
  if (vnMAIN_ReadDriverGuid(&guid, nullptr) != 1) return nullptr;  // Setup takes over
  // The driver file's own identity replaces the recorded one.
  if (vnMAIN_FindDriverFile(0, 0, &guid) != 1) return nullptr;
  PLAT_Library* raw = nullptr;
  if (vnMAIN_LoadDriverByGuid(&guid, &raw) != 1) return nullptr;
  // From here on, each early return lets the handle drop the library.
  PLAT_LibraryHandle lib(raw);
  auto render = reinterpret_cast<SPPD_PFN_TERRAIN_RenderTerrainData>(
      PLAT_FindSymbol(lib.get(), "SPPD_TERRAIN_RenderTerrainData"));
  auto setup = reinterpret_cast<SPPD_PFN_TERRAIN_RenderTerrainDataSetup>(
      PLAT_FindSymbol(lib.get(), "SPPD_TERRAIN_RenderTerrainDataSetup"));
  if (!render || !setup) {
    vnMAIN_StartBox(VNMAIN_LINE_NO_TERRAIN_DRAWING);
    return nullptr;
  }
  // Refuse a library that lacks any table entry now, before a null slot can be called.
  SPPD_DRIVERTABLE table{};
  // The table is bound only as a check and is then discarded.
  if (SPW_BindDriverTable(lib.get(), &table) != 1) {
    DriverNotFound();
    return nullptr;
  }
  // The terrain functions are published only after every check has passed.
  vnMAIN_SetTerrainFns(render, setup);
  return lib.release();
}

int32_t vnMAIN_UnloadDriver(PLAT_Library* module) {
  // The terrain pointers are cleared first so that none point into the freed library. The result
  // is always 1.
  vnMAIN_SetTerrainFns(nullptr, nullptr);
  PLAT_FreeLibrary(module);
  return 1;
}


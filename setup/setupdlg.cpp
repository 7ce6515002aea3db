// Setup's dialog: the driver probe, Configure, Play, Exit and the About box.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/driver/choice.h"
#include "engine/driver/sppd.h"
#include "platform/dialog/dialog.h"
#include "platform/dynlib.h"
#include "platform/process.h"
#include "platform/trace.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"
#include "setup/setup.h"

namespace {

// The program OnPlay replaces Setup with, named as it stands so that it is looked up the way
// PLAT_ExecProgram resolves a bare name.
constexpr const char kGameProgram[] = "Vantoria.exe";
constexpr const char kCaption[] = "Vantoria Setup";
// DebugLog output longer than this is cut to 1023 characters plus the terminator by vsnprintf.
constexpr size_t kDebugLogSize = 1024;

// Proc's Command switch dispatches on these ids, so a button added here needs a case there. The
// picture carries only the static id and gets no handler.
const PLAT_DlgControl kSetupControls[] = {
    {PLAT_IDCANCEL, PLAT_DlgKind::PushButton, "Выйти", 119, 23, 50, 14},
    {SETUP_ID_CONFIGURE, PLAT_DlgKind::PushButton, "&Настроить", 119, 7, 50, 14},
    {SETUP_ID_PLAY, PLAT_DlgKind::PushButton, "&Играть!", 119, 39, 50, 14},
    {PLAT_IDSTATIC, PLAT_DlgKind::Picture, nullptr, 7, 7, 107, 118},
};
// The single system-menu entry; OnSysCommand matches it after clearing the low four bits of the
// command id.
const PLAT_DlgMenuItem kSetupMenu[] = {{SETUP_IDM_ABOUTBOX, "&About Setup..."}};
// The counts 4 and 1 must equal the lengths of kSetupControls and kSetupMenu, since the template
// takes pointer and count separately.
const PLAT_DlgTemplate kSetupTemplate = {SETUP_DLG_MAIN, "Vantoria: Видео Установки", 176, 135,
                                         kSetupControls, 4, kSetupMenu, 1};

// The About box's controls; it is run with no procedure, so no CSetupDlg handler sees its
// commands.
const PLAT_DlgControl kAboutControls[] = {
    {PLAT_IDSTATIC, PLAT_DlgKind::Icon, nullptr, 11, 17, 20, 20},
    {PLAT_IDSTATIC, PLAT_DlgKind::Static, "Setup Version 1.0", 40, 10, 119, 8},
    {PLAT_IDSTATIC, PLAT_DlgKind::Static, "Copyright (C) 2026", 40, 25, 119, 8},
    {PLAT_IDOK, PLAT_DlgKind::DefPushButton, "OK", 178, 7, 50, 14},
};
const PLAT_DlgTemplate kAboutTemplate = {SETUP_DLG_ABOUT, "About Setup", 235, 55, kAboutControls,
                                         4, nullptr, 0};

// Lives until the program ends.
std::string g_driverFile;

using ConfigureFn = decltype(&SPPD_Configure);

// The format attribute lets the compiler check each call's arguments against fmt as it would for
// printf.
void DebugLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void DebugLog(const char* fmt, ...) {
  char text[kDebugLogSize];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  // The formatted text goes in as an argument to "%s", so a percent sign in a path or description
  // is printed rather than read as a conversion.
  PLAT_Trace("%s", text);
}

// Handlers for Setup's main dialog. dlg is refreshed from Proc on every message before any handler
// runs, so handlers must only be called through Proc.
struct CSetupDlg {
  PLAT_Dialog* dlg = nullptr;

  // Returns true in both paths. Without a driver the player is told, and the dialog ends with 0,
  // the code vnSETUP_Run then returns.
  bool OnInitDialog() {
    if (FindDriver()) {
      UpdatePlayButton();
      return true;
    }
    PLAT_MessageBox(PLAT_DialogWindow(dlg),
                    "There are no valid Korrath gfxdrv Drivers installed.  Please re-install.",
                    "Setup Driver Error", PLAT_MsgBoxButtons::Ok, PLAT_MsgBoxIcon::Warning);
    PLAT_DialogEnd(dlg, 0);
    return true;
  }

  // Configure is disabled first, so a failed probe leaves it disabled. The path found stays in
  // g_driverFile for OnConfigure and vnSETUP_DriverFile; an empty path means no driver and yields
  // 0.
  int32_t FindDriver() {
    PLAT_DialogEnable(dlg, SETUP_ID_CONFIGURE, false);
    char description[SPPD_DESCRIPTION_SIZE] = {};
    g_driverFile = SPW_FindDriverLibrary(description);
    if (g_driverFile.empty()) return 0;
    DebugLog("[SETUP]: Found Korrath Software gfxdrv Driver [%s]->[%s]\n", g_driverFile.c_str(),
             description);
    PLAT_DialogEnable(dlg, SETUP_ID_CONFIGURE, true);
    return 1;
  }

  void OnConfigure() {
    // The library is loaded only for this call, through the probed path. Any failure up to the
    // configure call ends it silently, with no box.
    PLAT_LibraryHandle lib(PLAT_LoadLibrary(g_driverFile.c_str()));
    if (!lib) return;
    auto configure =
        reinterpret_cast<ConfigureFn>(PLAT_FindSymbol(lib.get(), "SPPD_Configure"));
    PLAT_GUID guid{};
    if (!configure || !SPW_LibraryDriverGuid(lib.get(), &guid)) return;
    if (configure(PLAT_DialogWindow(dlg), nullptr) != SPPD_OK) return;
    // WriteDriverGuid reports success as 1, and any other value counts as not stored.
    const int32_t recorded = WriteDriverGuid(&guid, nullptr);
    // Refreshed before either box, so Play matches what the store holds even when the write
    // failed.
    UpdatePlayButton();
    // A choice that did not reach the store is not a configured driver: the game would come
    // straight back here.
    if (recorded != 1) {
      PLAT_MessageBox(PLAT_DialogWindow(dlg),
                      "The driver was configured, but the choice could not be recorded!  Please "
                      "check that the settings can be written.",
                      kCaption, PLAT_MsgBoxButtons::Ok, PLAT_MsgBoxIcon::Warning);
      return;
    }
    PLAT_MessageBox(PLAT_DialogWindow(dlg), "Driver Successfully Configured!", kCaption,
                    PLAT_MsgBoxButtons::Ok, PLAT_MsgBoxIcon::None);
  }

  // The dialog is hidden while the game starts. Reaching the lines after the launch means it
  // failed: the window comes back, the box explains, and the dialog ends with 1.
  void OnPlay() {
    PLAT_ShowWindow(PLAT_DialogWindow(dlg), false);
    PLAT_ExecProgram(kGameProgram, nullptr, 0);  // returns only when the game did not start
    PLAT_ShowWindow(PLAT_DialogWindow(dlg), true);
    PLAT_MessageBox(PLAT_DialogWindow(dlg),
                    "There was a problem launching tha game!  Please Run from Installed Path.",
                    "Launch Failure", PLAT_MsgBoxButtons::Ok, PLAT_MsgBoxIcon::Warning);
    PLAT_DialogEnd(dlg, 1);
  }

  // A readable recorded GUID counts as a finished setup, so the dialog exits without asking;
  // otherwise a No answer keeps it open.
  void OnCancel() {
    PLAT_GUID guid;
    if (ReadDriverGuid(&guid, nullptr) == 1) {
      PLAT_DialogEnd(dlg, PLAT_IDCANCEL);
      return;
    }
    PLAT_MsgBoxAnswer a = PLAT_MessageBox(
        PLAT_DialogWindow(dlg), "Are you sure you want to exit without completing the setup process?",
        kCaption, PLAT_MsgBoxButtons::YesNo, PLAT_MsgBoxIcon::Question);
    if (a == PLAT_MsgBoxAnswer::Yes) PLAT_DialogEnd(dlg, PLAT_IDCANCEL);
  }

  // Any readable value enables Play; it is not compared with the probed driver's.
  int32_t UpdatePlayButton() {
    PLAT_GUID guid;
    const bool recorded = ReadDriverGuid(&guid, nullptr) == 1;
    PLAT_DialogEnable(dlg, SETUP_ID_PLAY, recorded);
    return recorded ? 1 : 0;
  }

  // Clearing the low four bits means any id from SETUP_IDM_ABOUTBOX to SETUP_IDM_ABOUTBOX + 15
  // opens the box; for example, ABOUTBOX + 3 becomes ABOUTBOX.
  void OnSysCommand(int32_t id) {
    if ((id & ~0xF) == SETUP_IDM_ABOUTBOX)
      PLAT_DialogRun(PLAT_DialogWindow(dlg), kAboutTemplate, nullptr, nullptr);
  }

  // user is the CSetupDlg that vnSETUP_Run passes; true means the message was handled. Only
  // Command messages reach the id switch below.
  static bool Proc(PLAT_Dialog* d, PLAT_DlgMsg msg, int32_t id, void* user) {
    auto* self = static_cast<CSetupDlg*>(user);
    self->dlg = d;
    switch (msg) {
      case PLAT_DlgMsg::Init: return self->OnInitDialog();
      case PLAT_DlgMsg::SysCommand: self->OnSysCommand(id); return true;
      case PLAT_DlgMsg::Close: return false;  // becomes the cancel command
      case PLAT_DlgMsg::Help: return false;  // Setup has no help: F1 over a button is not its click
      case PLAT_DlgMsg::Command: break;
    }
    switch (id) {
      case SETUP_ID_CONFIGURE: self->OnConfigure(); return true;
      case SETUP_ID_PLAY: self->OnPlay(); return true;
      case PLAT_IDCANCEL: self->OnCancel(); return true;
      default: return false;  // Enter's command 1 ends the dialog at once
    }
  }
};

}  // namespace

// Returns the dialog's end code: 0 when no driver is found, 1 after a failed launch, and
// PLAT_IDCANCEL on exit. dlg lives on this stack frame for the whole run.
int32_t vnSETUP_Run() {
  CSetupDlg dlg;
  return PLAT_DialogRun(nullptr, kSetupTemplate, CSetupDlg::Proc, &dlg);
}

// The path from the last probe; empty before the dialog has run or when no driver was found.
const std::string& vnSETUP_DriverFile() { return g_driverFile; }

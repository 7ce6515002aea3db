// Field reading, the invalid-value dialog and context help of the editor's dialogs.
#include "editor/fields.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "editor/dialogs.h"
#include "editor/templates.h"
#include "platform/dialog/dialog.h"

namespace {

// Lets trailing spaces and tabs through, so "12 " reads as 12 while "12x" is refused.
bool OnlyBlanksFrom(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return *p == '\0';
}

struct INVALID {
  const char* value;
  const char* error;
};

bool InvalidProc(PLAT_Dialog* dlg, PLAT_DlgMsg msg, int32_t id, void* user) {
  const auto* v = static_cast<const INVALID*>(user);
  if (msg == PLAT_DlgMsg::Init) {
    PLAT_DialogSetText(dlg, VNAIEDIT_IDC_INVALID_VALUE, v->value);
    PLAT_DialogSetText(dlg, VNAIEDIT_IDC_INVALID_ERROR, v->error);
    return true;
  }
  if (msg != PLAT_DlgMsg::Command) return false;
  if (id == VNAIEDIT_IDC_INVALID_EDIT || id == VNAIEDIT_IDC_INVALID_RESTORE) {
    PLAT_DialogEnd(dlg, id);
    return true;
  }
  return false;
}

bool HelpProc(PLAT_Dialog* dlg, PLAT_DlgMsg msg, int32_t, void* user) {
  if (msg != PLAT_DlgMsg::Init) return false;
  PLAT_DialogSetText(dlg, VNAIEDIT_IDC_HELP_TEXT, static_cast<const char*>(user));
  return true;
}

}  // namespace

bool vnAIEDIT_ParseInt(const char* text, int32_t* out) {
  char* end = nullptr;
  // errno is cleared first so that an ERANGE left by an earlier call is not taken for this one.
  // The bounds check covers a long wider than 32 bits.
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX || !OnlyBlanksFrom(end))
    return false;
  *out = static_cast<int32_t>(v);
  return true;
}

bool vnAIEDIT_ParseFloat(const char* text, float* out) {
  char* end = nullptr;
  const float v = std::strtof(text, &end);
  // strtof accepts "inf" and "nan" and gives infinity on overflow; isfinite refuses all of these.
  if (end == text || !std::isfinite(v) || !OnlyBlanksFrom(end)) return false;
  *out = v;
  return true;
}

bool vnAIEDIT_ParseHex(const char* text, uint32_t* out) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  // strtoull would take a sign and negate the value, so a sign is refused here. It also accepts a
  // 0x prefix, so "0x1f" and "1f" both give 31.
  if (*p == '-' || *p == '+') return false;  // an id is never negative
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(p, &end, 16);
  if (end == p || errno == ERANGE || v > UINT32_MAX || !OnlyBlanksFrom(end)) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

std::string vnAIEDIT_Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  // Text past 511 characters is cut off.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

VNAIEDIT_Invalid vnAIEDIT_ReportInvalid(PLAT_Dialog* dlg, int32_t field, const char* error,
                                        const char* current) {
  // The entered text is copied into a string, so the pointer handed to the dialog stays valid
  // while the dialog runs.
  const std::string entered = PLAT_DialogGetText(dlg, field);
  INVALID v = {entered.c_str(), error};
  const int32_t answer =
      PLAT_DialogRun(PLAT_DialogWindow(dlg), vnAIEDIT_InvalidTemplate, InvalidProc, &v);
  // Any answer other than Restore counts as Edit.
  if (answer != VNAIEDIT_IDC_INVALID_RESTORE) return VNAIEDIT_Invalid::Edit;
  PLAT_DialogSetText(dlg, field, current);
  return VNAIEDIT_Invalid::Restore;
}

void vnAIEDIT_ShowHelp(PLAT_Dialog* dlg, int32_t id) {
  const char* text = id != 0 ? vnAIEDIT_GetString(id) : nullptr;
  // The dialog's user pointer is non-const, hence the cast; HelpProc only reads the text.
  PLAT_DialogRun(PLAT_DialogWindow(dlg), vnAIEDIT_HelpTemplate, HelpProc,
                 const_cast<char*>(text ? text : "No specific help available"));
}

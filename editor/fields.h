#pragma once
// What the region and gate dialogs share: reading their fields, the "Invalid value entered"
// dialog and context help.
#include <cstdint>
#include <string>

struct PLAT_Dialog;

// Whole texts only, blanks around the number allowed.
bool vnAIEDIT_ParseInt(const char* text, int32_t* out);
bool vnAIEDIT_ParseFloat(const char* text, float* out);
bool vnAIEDIT_ParseHex(const char* text, uint32_t* out);
std::string vnAIEDIT_Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

enum class VNAIEDIT_Invalid { Edit, Restore };
// Shows the entered text and the error over the dialog. Edit: the user goes back to the field;
// Restore: the field gets `current` back.
VNAIEDIT_Invalid vnAIEDIT_ReportInvalid(PLAT_Dialog* dlg, int32_t field, const char* error,
                                        const char* current);
// Shows the help string of the control (or the dialog's fallback) in the help dialog.
void vnAIEDIT_ShowHelp(PLAT_Dialog* dlg, int32_t id);

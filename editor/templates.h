#pragma once
// The templates of the editor's dialogs (ids and controls in editor/dialogs.h).
#include "platform/dialog/dialog.h"

extern const PLAT_DlgTemplate vnAIEDIT_NodeTemplate;
extern const PLAT_DlgTemplate vnAIEDIT_InvalidTemplate;
extern const PLAT_DlgTemplate vnAIEDIT_LinkTemplate;
extern const PLAT_DlgTemplate vnAIEDIT_HelpTemplate;

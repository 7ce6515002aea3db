// Dialog scripts: the steps of VANTORIA_DIALOG_SCRIPT press controls and answer message boxes
// in place of the user, across every program the script's environment reaches.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/dialog/internal.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "platform/window/msgbox.h"

namespace {

// A step that waits this many frames for its dialog lets the dialog go its own way.
constexpr int kMaxWaitFrames = 200;
// Buffer size for one script line, newline and terminator included, so a line holds up to 1022
// characters before the newline; a longer one fails the whole load.
constexpr size_t kMaxLine = 1024;

// One parsed script line: dialog is the template id it waits for, line is kept only for traces.
struct Step {
  enum Kind { Click, Pick, Key, Menu, Close, Snapshot, Answer, Type, Help } kind;
  int32_t dialog = 0;
  int32_t id = 0;
  int32_t index = 0;
  PLAT_DlgKey key = PLAT_DlgKey::Enter;
  PLAT_MsgBoxAnswer answer = PLAT_MsgBoxAnswer::Ok;
  std::string file;  // a snapshot's file, or the text a type step types
  int line = 0;
};

// Steps still to run, the front one next; g_waited counts the frames the front step has waited for
// its dialog.
std::deque<Step> g_steps;
bool g_envChecked = false;
int g_waited = 0;

bool ParseInt(const char* text, int32_t* out) {
  if (!text) return false;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // Only a whole decimal word in int32 range passes: "12x" stops strtol early and fails on *end.
  if (end == text || *end || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

bool ParseAnswer(const char* word, PLAT_MsgBoxAnswer* out) {
  static const struct {
    const char* name;
    PLAT_MsgBoxAnswer answer;
  } kAnswers[] = {{"ok", PLAT_MsgBoxAnswer::Ok},
                  {"cancel", PLAT_MsgBoxAnswer::Cancel},
                  {"yes", PLAT_MsgBoxAnswer::Yes},
                  {"no", PLAT_MsgBoxAnswer::No}};
  for (const auto& a : kAnswers) {
    if (!PLAT_EqualNoCase(word, a.name)) continue;
    *out = a.answer;
    return true;
  }
  return false;
}

// The text of a type step: what follows its control id, without the line's end.
bool ParseTyped(const char* line, Step* s) {
  // Skips the dialog id, "type" and the control id, then at most one blank; for "7 type 12  a b"
  // the text is " a b", its inner and leading blanks kept.
  const char* p = line;
  for (int word = 0; word < 3; ++word) {
    while (*p == ' ' || *p == '\t') ++p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') ++p;
  }
  if (*p == ' ' || *p == '\t') ++p;
  s->file.assign(p, std::strcspn(p, "\r\n"));
  return true;
}

// One line's words: at most five, the rest of a snapshot line being its file name.
bool ParseStep(char* text, Step* s) {
  // Taken before strtok writes terminators into text, so ParseTyped can still see the whole line.
  char line[kMaxLine];
  std::snprintf(line, sizeof line, "%s", text);
  char* words[5] = {};
  int n = 0;
  // Words past the fifth are never counted, so a longer line cannot match the exact counts below.
  for (char* w = std::strtok(text, " \t\r\n"); w && n < 5; w = std::strtok(nullptr, " \t\r\n"))
    words[n++] = w;
  if (n == 0) return false;
  if (PLAT_EqualNoCase(words[0], "answer"))
    return n == 2 && (s->kind = Step::Answer, ParseAnswer(words[1], &s->answer));
  if (n < 2 || !ParseInt(words[0], &s->dialog)) return false;
  const char* verb = words[1];
  if (PLAT_EqualNoCase(verb, "click")) return n == 3 && (s->kind = Step::Click, ParseInt(words[2], &s->id));
  if (PLAT_EqualNoCase(verb, "menu")) return n == 3 && (s->kind = Step::Menu, ParseInt(words[2], &s->id));
  if (PLAT_EqualNoCase(verb, "help")) return n == 3 && (s->kind = Step::Help, ParseInt(words[2], &s->id));
  if (PLAT_EqualNoCase(verb, "type"))
    return n >= 3 && (s->kind = Step::Type, ParseInt(words[2], &s->id)) && ParseTyped(line, s);
  if (PLAT_EqualNoCase(verb, "close")) return n == 2 && (s->kind = Step::Close, true);
  if (PLAT_EqualNoCase(verb, "pick"))
    return n == 4 && (s->kind = Step::Pick, ParseInt(words[2], &s->id) && ParseInt(words[3], &s->index));
  if (PLAT_EqualNoCase(verb, "snapshot")) {
    s->kind = Step::Snapshot;
    // The file name must be the single third word; two or four words give an empty name and the
    // line is rejected.
    s->file = n == 3 ? words[2] : "";
    return !s->file.empty();
  }
  if (PLAT_EqualNoCase(verb, "key") && n == 3) {
    s->kind = Step::Key;
    if (PLAT_EqualNoCase(words[2], "enter")) s->key = PLAT_DlgKey::Enter;
    else if (PLAT_EqualNoCase(words[2], "escape")) s->key = PLAT_DlgKey::Escape;
    else return false;
    return true;
  }
  return false;
}

// Message boxes take the script's answer when its next step is one; others print as headless
// boxes do and take their first button.
bool AnswerBox(const char* text, const char* caption, PLAT_MsgBoxButtons, PLAT_MsgBoxIcon,
               PLAT_MsgBoxAnswer* answer, void*) {
  // Only an answer step at the front is taken; any other front step leaves the box to its other
  // handling.
  if (!g_steps.empty() && g_steps.front().kind == Step::Answer) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    *answer = g_steps.front().answer;
    g_steps.pop_front();
    // An answer ends any waiting, so the next dialog step starts a fresh count.
    g_waited = 0;
    return true;
  }
  return false;
}

void Run(PLAT_Dialog* d, const Step& s) {
  // Key and close steps always count as done; a step that did nothing is still consumed, only
  // traced.
  bool done = true;
  switch (s.kind) {
    case Step::Click: done = PLAT_DialogClick(d, s.id); break;
    case Step::Pick: done = PLAT_DialogPick(d, s.id, s.index); break;
    case Step::Key: PLAT_DialogPressKey(d, s.key); break;
    case Step::Menu: done = PLAT_DialogMenu(d, s.id); break;
    case Step::Close: PLAT_DialogRequestClose(d); break;
    case Step::Snapshot: done = PLAT_DialogSnapshot(d, s.file.c_str()); break;
    case Step::Type: done = PLAT_DialogType(d, s.id, s.file.c_str()); break;
    case Step::Help: done = PLAT_DialogHelp(d, s.id); break;
    case Step::Answer: break;
  }
  if (!done) PLAT_Trace("PLATDLG: script line %d did nothing in dialog %d\n", s.line, s.dialog);
}

}  // namespace

bool PLAT_DialogLoadScript(const char* path) {
  // A null path opens "", which fails like a missing file.
  PLAT_FileHandle f(PLAT_FOpen(path ? path : "", "r"));
  if (!f) {
    PLAT_Trace("PLATDLG: cannot open the dialog script %s\n", path ? path : "(none)");
    return false;
  }
  std::deque<Step> steps;
  char buf[kMaxLine];
  int line = 0;
  while (std::fgets(buf, sizeof buf, f.get())) {
    ++line;
    // No newline before end of file means fgets filled the buffer: the line was longer than
    // kMaxLine allows.
    if (!std::strchr(buf, '\n') && !std::feof(f.get())) {
      PLAT_Trace("PLATDLG: %s line %d is too long\n", path, line);
      return false;
    }
    // A '#' anywhere ends the line, inside a typed text too.
    if (char* hash = std::strchr(buf, '#')) *hash = '\0';
    char copy[kMaxLine];
    std::memcpy(copy, buf, sizeof copy);
    // strtok runs on a copy so buf reaches ParseStep untouched.
    if (!std::strtok(copy, " \t\r\n")) continue;  // blank
    Step s;
    s.line = line;
    // One bad line fails the load and leaves the steps loaded before in place.
    if (!ParseStep(buf, &s)) {
      PLAT_Trace("PLATDLG: %s line %d is not a step\n", path, line);
      return false;
    }
    steps.push_back(std::move(s));
  }
  g_steps.swap(steps);
  g_waited = 0;
  // Installed even for a script with no steps.
  PLAT_SetMessageBoxDriver(AnswerBox, nullptr);
  return true;
}

void PLATD_LoadScriptFromEnvironment() {
  if (g_envChecked) return;
  // Set before loading, so a failed load is not retried.
  g_envChecked = true;
  const char* path = std::getenv("VANTORIA_DIALOG_SCRIPT");
  if (path && *path) PLAT_DialogLoadScript(path);
}

bool PLATD_ScriptActive() { return !g_steps.empty(); }

bool PLATD_ScriptStep(PLAT_Dialog* d) {
  if (g_steps.empty()) return false;
  const Step& s = g_steps.front();
  // An answer at the front or a step for another dialog makes this dialog wait: true for 200
  // calls, then false with a trace on every later call until the count is reset by a matching step
  // or an answer.
  if (s.kind == Step::Answer || s.dialog != PLAT_DialogTemplateId(d)) {
    if (++g_waited <= kMaxWaitFrames) return true;
    PLAT_Trace("PLATDLG: script line %d is not for dialog %d\n", s.line, PLAT_DialogTemplateId(d));
    return false;
  }
  g_waited = 0;
  // Copied because s refers into the deque that pop_front changes.
  Step step = s;
  g_steps.pop_front();
  Run(d, step);
  return true;
}

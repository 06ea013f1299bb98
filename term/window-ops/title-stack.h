#pragma once

// The titles a program pushes and pops with CSI 22 t and CSI 23 t, as
// full-screen programs do on entry and exit (xterm-256color's smcup and
// rmcup): the window title, the icon title or both, at most
// Titles::kMaxSavedTitles entries, the oldest dropped first. A pop restores
// what the newest entry holds of what it is asked for, raising the alerts of
// a title set anew; a pop with nothing pushed changes nothing.

#include "term/osc/titles.h"
#include "term/terminal/alerts.h"

namespace term {

// Which titles a push or a pop concerns.
struct TitleChoice {
  bool window = false;
  bool icon = false;
};

void push_titles(Titles& titles, TitleChoice choice);
// `alerts` may be null.
void pop_titles(Titles& titles, TitleChoice choice, AlertHandler* alerts);

}  // namespace term

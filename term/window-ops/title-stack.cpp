// The title stack's push and pop.

#include "term/window-ops/title-stack.h"

#include <utility>

namespace term {

void push_titles(Titles& titles, TitleChoice choice) {
  Titles::SavedTitles saved;
  if (choice.window) saved.title = titles.title;
  // The saved icon title is an optional within an optional, so "not pushed" differs from "pushed
  // while unset".
  if (choice.icon) saved.icon_title = titles.icon_title;
  // Making room before the push keeps the stack at its limit.
  if (titles.saved.size() == Titles::kMaxSavedTitles) titles.saved.pop_front();
  titles.saved.push_back(std::move(saved));
}

void pop_titles(Titles& titles, TitleChoice choice, AlertHandler* alerts) {
  if (titles.saved.empty()) return;
  // The entry leaves the stack before the choice is looked at, so a pop uses it up even when it
  // restores nothing.
  Titles::SavedTitles saved = std::move(titles.saved.back());
  titles.saved.pop_back();
  if (choice.window && saved.title) {
    titles.title = std::move(*saved.title);
    if (alerts != nullptr) alerts->alert(Alert::WindowTitleChanged{titles.title});
  }
  if (choice.icon && saved.icon_title) {
    titles.icon_title = std::move(*saved.icon_title);
    if (alerts != nullptr) alerts->alert(Alert::IconTitleChanged{titles.icon_title});
  }
}

}  // namespace term

// The MuxPane methods that feed a pane: pasted text, typed text, and output
// applied to its terminal as if its program had written it.

#include <vector>

#include "escape-parser/parser/parser.h"
#include "lua-api/mux/pane-methods.h"

namespace lua_api::pane_methods {

namespace {

// The text argument first, then the pane; `feed` returns its failure.
template <class Feed>
errors::Result<int> feed_text(const MethodCall& call, Feed feed) {
  auto text = call.text(2);
  if (!text) return std::unexpected(text.error());
  auto pane = resolve(call);
  if (!pane) return std::unexpected(pane.error());
  if (errors::Result<void> fed = feed(static_cast<const mux::Pane&>(**pane), *text); !fed) {
    return std::unexpected(fed.error());
  }
  return 0;
}

}  // namespace

errors::Result<int> send_paste(const MethodCall& call) {
  return feed_text(
      call, [](const mux::Pane& pane, const std::string& text) { return pane.send_paste(text); });
}

// The bytes go to the program unchanged. They take the pane's typed-text
// road, behind keys and pastes still queued there: the GUI thread calls
// this and must not block on a program that does not read.
errors::Result<int> send_text(const MethodCall& call) {
  return feed_text(
      call, [](const mux::Pane& pane, const std::string& text) { return pane.write_input(text); });
}

// A fresh parser each time: a sequence cut at the end of the text is
// dropped, never joined with the next call's text.
errors::Result<int> inject_output(const MethodCall& call) {
  return feed_text(call, [](const mux::Pane& pane, const std::string& text) {
    std::vector<escape_parser::Action> actions;
    escape_parser::Parser parser;
    parser.parse(text, [&](escape_parser::Action action) { actions.push_back(std::move(action)); });
    pane.perform_actions(std::move(actions));
    return errors::Result<void>();
  });
}

}  // namespace lua_api::pane_methods

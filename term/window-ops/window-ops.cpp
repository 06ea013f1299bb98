// Window operations: the terminal never moves, resizes or iconifies its
// window itself; it answers only the reports it can give from its own state,
// and keeps the titles a program pushes.

#include <algorithm>
#include <type_traits>
#include <variant>

#include "escape-parser/csi/csi.h"
#include "escape-parser/osc/osc.h"
#include "logging/log.h"
#include "term/log-targets.h"
#include "term/reports/send-answer.h"
#include "term/window-ops/rectangle-checksum.h"
#include "term/window-ops/title-stack.h"
#include "term/window-ops/window-ops.h"

namespace term {

namespace {

using escape_parser::csi::Window;

// Wraps the answer in a CSI so that replies are written by the same serializer as the sequences
// themselves.
void answer_csi(AnswerWriter& answers, Window answer) {
  send_answer(answers, escape_parser::csi::CSI(std::move(answer)).to_string());
}

// Operations that need the window: silently nothing.
template <class T>
constexpr bool kIgnoredSilently = std::is_same_v<T, Window::DeIconify> || std::is_same_v<T, Window::Iconify> ||
                                  std::is_same_v<T, Window::ResizeWindowCells>;

// These two traits sort the six stack operations into a push and a pop branch; kChoice then tells
// the variants within each apart.
template <class T>
constexpr bool kPush = std::is_same_v<T, Window::PushIconAndWindowTitle> ||
                       std::is_same_v<T, Window::PushIconTitle> || std::is_same_v<T, Window::PushWindowTitle>;
template <class T>
constexpr bool kPop = std::is_same_v<T, Window::PopIconAndWindowTitle> || std::is_same_v<T, Window::PopIconTitle> ||
                      std::is_same_v<T, Window::PopWindowTitle>;

// Which titles a push or pop concerns: both, the icon title or the window title.
template <class T>
constexpr TitleChoice kChoice{
    .window = !std::is_same_v<T, Window::PushIconTitle> && !std::is_same_v<T, Window::PopIconTitle>,
    .icon = !std::is_same_v<T, Window::PushWindowTitle> && !std::is_same_v<T, Window::PopWindowTitle>};

}  // namespace

// Visits the operation held by the variant and picks its branch at compile time from the
// operation's type. A type that no branch names falls through to the last one, which logs it if
// the configuration asks for that, so a newly handled operation needs a branch before that point.
void perform_csi_window(WindowContext ctx, const Window& window) {
  std::visit(
      [&](const auto& op) {
        using T = std::decay_t<decltype(op)>;
        const Screen& active = ctx.grid.active_screen();
        const auto cols = static_cast<std::int64_t>(active.physical_cols());
        const auto rows = static_cast<std::int64_t>(active.physical_rows());
        if constexpr (kIgnoredSilently<T>) {
          // Nothing to do.
        } else if constexpr (kPush<T>) {
          push_titles(ctx.titles, kChoice<T>);
        } else if constexpr (kPop<T>) {
          pop_titles(ctx.titles, kChoice<T>, ctx.alerts);
        } else if constexpr (std::is_same_v<T, Window::ReportTextAreaSizePixels>) {
          // The report has the form of the resize request. Width comes first here but height first
          // in the text: 800x600 pixels is sent as CSI 4;600;800 t.
          answer_csi(ctx.answers,
                     Window::ResizeWindowPixels{static_cast<std::int64_t>(ctx.pixel_width),
                                                static_cast<std::int64_t>(ctx.pixel_height)});
        } else if constexpr (std::is_same_v<T, Window::ReportCellSizePixels>) {
          // Cell size is the pixel size divided by the grid, rounded down: 1000x600 pixels over
          // 100 columns and 40 rows gives 10 by 15. The lower bound of 1 prevents a division by
          // zero on an empty grid.
          answer_csi(
              ctx.answers,
              Window::ReportCellSizePixelsResponse{
                  static_cast<std::int64_t>(ctx.pixel_width) / std::max<std::int64_t>(cols, 1),
                  static_cast<std::int64_t>(ctx.pixel_height) / std::max<std::int64_t>(rows, 1)});
        } else if constexpr (std::is_same_v<T, Window::ReportTextAreaSizeCells>) {
          // This again answers in the form of a request: 80 columns and 30 rows become CSI 8;30;80
          // t.
          answer_csi(ctx.answers, Window::ResizeWindowCells{cols, rows});
        } else if constexpr (std::is_same_v<T, Window::ReportWindowTitle>) {
          // With title reporting off the program gets no reply, and nothing is logged either,
          // because this branch has already claimed the operation.
          if (ctx.grid.config->enable_title_reporting()) {
            send_answer(
                ctx.answers,
                escape_parser::osc::OperatingSystemCommand(
                    escape_parser::osc::OperatingSystemCommand::SetWindowTitleSun{ctx.titles.title})
                    .to_string());
          }
        } else if constexpr (std::is_same_v<T, Window::ChecksumRectangularArea>) {
          // The checksum reveals screen contents, so it too is answered only when the
          // configuration enables it.
          if (ctx.grid.config->enable_checksum_rectangular_area()) {
            send_answer(ctx.answers, rectangle_checksum_answer(ctx.grid, op));
          }
        } else if (ctx.grid.config->log_unknown_escape_sequences()) {
          logging::warn(kTerminalStateLogTarget, "unhandled Window CSI {}", window.debug_string());
        }
      },
      window.value);
}

}  // namespace term

#pragma once

// The protocol data units by ident, in ascending order: X(ident, Name). The
// order is the order of the variants of `Pdu` after `Invalid`. Idents 5, 6,
// 7, 15 to 19, 21 and everything above 62 name no kind.

#define CODEC_PDU_KINDS(X)                      \
  X(0, ErrorResponse)                           \
  X(1, Ping)                                    \
  X(2, Pong)                                    \
  X(3, ListPanes)                               \
  X(4, ListPanesResponse)                       \
  X(8, SpawnResponse)                           \
  X(9, WriteToPane)                             \
  X(10, UnitResponse)                           \
  X(11, SendKeyDown)                            \
  X(12, SendMouseEvent)                         \
  X(13, SendPaste)                              \
  X(14, Resize)                                 \
  X(20, SetClipboard)                           \
  X(22, GetLines)                               \
  X(23, GetLinesResponse)                       \
  X(24, GetPaneRenderChanges)                   \
  X(25, GetPaneRenderChangesResponse)           \
  X(26, GetCodecVersion)                        \
  X(27, GetCodecVersionResponse)                \
  X(28, GetTlsCreds)                            \
  X(29, GetTlsCredsResponse)                    \
  X(30, LivenessResponse)                       \
  X(31, SearchScrollbackRequest)                \
  X(32, SearchScrollbackResponse)               \
  X(33, SetPaneZoomed)                          \
  X(34, SplitPane)                              \
  X(35, KillPane)                               \
  X(36, SpawnV2)                                \
  X(37, PaneRemoved)                            \
  X(38, SetPalette)                             \
  X(39, NotifyAlert)                            \
  X(40, SetClientId)                            \
  X(41, GetClientList)                          \
  X(42, GetClientListResponse)                  \
  X(43, SetWindowWorkspace)                     \
  X(44, WindowWorkspaceChanged)                 \
  X(45, SetFocusedPane)                         \
  X(46, GetImageCell)                           \
  X(47, GetImageCellResponse)                   \
  X(48, MovePaneToNewTab)                       \
  X(49, MovePaneToNewTabResponse)               \
  X(50, ActivatePaneDirection)                  \
  X(51, GetPaneRenderableDimensions)            \
  X(52, GetPaneRenderableDimensionsResponse)    \
  X(53, PaneFocused)                            \
  X(54, TabResized)                             \
  X(55, TabAddedToWindow)                       \
  X(56, TabTitleChanged)                        \
  X(57, WindowTitleChanged)                     \
  X(58, RenameWorkspace)                        \
  X(59, EraseScrollbackRequest)                 \
  X(60, GetPaneDirection)                       \
  X(61, GetPaneDirectionResponse)               \
  X(62, AdjustPaneSize)

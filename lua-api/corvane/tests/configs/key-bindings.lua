-- A configuration that binds its keys through corvane.action.
local corvane = require 'corvane'
local act = corvane.action

local config = {}
config.keys = {
  {key = 't', mods = 'CTRL|SHIFT', action = act.SpawnTab 'CurrentPaneDomain'},
  {key = 'r', mods = 'LEADER', action = act.ActivateKeyTable {name = 'resize_pane', extra = 1}},
  {key = 'q', mods = 'CTRL', action = act.QuitApplication},
  {key = 'm', mods = 'ALT', action = act.Multiple {
    act.ClearScrollback 'ScrollbackAndViewport',
    act.SendKey {key = 'L', mods = 'CTRL'},
    act.Nop,
  }},
  {key = 'n', mods = 'ALT', action = act.Multiple},
}

-- A bad argument fails where the action is written, not when it is bound.
local ok, err = pcall(function()
  return act.SplitPane {direction = 'Right', bogus = 1}
end)
config.split_error = not ok and err or 'accepted'
return config

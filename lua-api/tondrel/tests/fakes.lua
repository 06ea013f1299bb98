-- Stand-ins for the terminal's panes, tabs and windows, and for the corvane
-- services that the layer calls in its handlers. Everything they are asked
-- to do is recorded for the tests to read.
local corvane = require 'corvane'

local F = { logs = {}, runs = {}, version = 'tondi 2.1.0', sessions = nil, next_id = 100 }

corvane.GLOBAL = {}
corvane.log_warn = function(text) F.logs[#F.logs + 1] = 'warn ' .. text end
corvane.log_info = function(text) F.logs[#F.logs + 1] = 'info ' .. text end
corvane.format = function(items) return items end
corvane.run_child_process = function(args)
  F.runs[#F.runs + 1] = table.concat(args, ' ')
  if args[2] == '--version' then return F.version ~= nil, F.version or '' end
  if args[2] == 'sessions' then return F.sessions ~= nil, F.sessions or '' end
  return false, ''
end

local Pane = {}
Pane.__index = Pane

function F.pane(t)
  local pane = setmetatable({
    id = t.id or F.next_id, vars = t.vars or {}, fg = t.fg or '/bin/bash', domain = t.domain or 'local',
    cwd = t.cwd or 'file:///home/me/src', zones = t.zones or {}, screen = t.screen or '',
    alt = t.alt or false, meta = t.meta or {}, sent = {}, splits = {},
  }, Pane)
  F.next_id = math.max(F.next_id, pane.id) + 1
  return pane
end

function Pane:pane_id() return self.id end
function Pane:get_user_vars() return self.vars end
function Pane:get_foreground_process_name() return self.fg end
function Pane:get_domain_name() return self.domain end
function Pane:get_current_working_dir() return self.cwd end
function Pane:tab() return self.owner end
function Pane:get_metadata() return self.meta end
function Pane:is_alt_screen_active() return self.alt end
function Pane:get_semantic_zones() return self.zones end
function Pane:get_text_from_semantic_zone(zone) return zone.text end
function Pane:get_lines_as_text() return self.screen end
function Pane:send_text(text) self.sent[#self.sent + 1] = text end
function Pane:split(args)
  self.splits[#self.splits + 1] = args
  local new = F.pane({ fg = args.args[1] })
  if self.owner then self.owner:add(new) end
  return new
end

local Tab = {}
Tab.__index = Tab

function F.tab(panes)
  local tab = setmetatable({ list = {} }, Tab)
  for _, pane in ipairs(panes) do tab:add(pane) end
  return tab
end

function Tab:add(pane)
  self.list[#self.list + 1] = pane
  pane.owner = self
end
function Tab:panes() return self.list end

local Window = {}
Window.__index = Window

function F.window()
  return setmetatable({ actions = {}, status = nil }, Window)
end

function Window:window_id() return 1 end
function Window:perform_action(action, pane) self.actions[#self.actions + 1] = { action = action, pane = pane } end
function Window:set_right_status(text) self.status = text end

-- The descriptions of the message overlays shown in this window.
function Window:messages()
  local list = {}
  for _, entry in ipairs(self.actions) do
    if type(entry.action) == 'table' and entry.action.InputSelector and entry.action.InputSelector.title == 'Tondrel' then
      list[#list + 1] = entry.action.InputSelector.description
    end
  end
  return list
end

function F.read(path)
  local file = assert(io.open(path, 'rb'))
  local text = file:read('a')
  file:close()
  return text
end

return F

-- tondrel: the half of the Tondrel layer that talks to the terminal. A
-- configuration applies it with require('tondrel').apply(config, options);
-- that binds keys, adds palette entries and registers event handlers, and
-- nothing else happens until the person uses one of them. Every decision is
-- taken by tondrel.core; this module gathers its inputs and carries out the
-- result.
local corvane = require 'corvane'
local core = require 'tondrel.core'
local files = require 'tondrel.files'

local act = corvane.action
local M = { core = core }

M.events = {
  ask = 'tondrel-ask',
  ask_screen = 'tondrel-ask-screen',
  ask_line = 'tondrel-ask-line',
  ask_screen_line = 'tondrel-ask-screen-line',
  new_session = 'tondrel-new-session',
  resume = 'tondrel-resume',
  resume_pick = 'tondrel-resume-pick',
  toggle_display = 'tondrel-toggle-display',
  private = 'tondrel-private',
  login = 'tondrel-login',
  dismiss = 'tondrel-dismiss',
}

local KEY_ACTIONS = { 'ask', 'new_session', 'resume', 'toggle_display', 'private' }

local PALETTE = {
  { 'Tondrel: ask the model', 'ask', 'md_comment_question_outline' },
  { 'Tondrel: ask about this screen', 'ask_screen', 'md_monitor_eye' },
  { 'Tondrel: new session here', 'new_session', 'md_plus_box_outline' },
  { 'Tondrel: resume a session', 'resume', 'md_history' },
  { 'Tondrel: toggle side display', 'toggle_display', 'md_dock_right' },
  { 'Tondrel: private pane on/off', 'private', 'md_eye_off_outline' },
  { 'Tondrel: log in', 'login', 'md_login' },
}

local PENDING_SECONDS = 60

M.options = core.defaults()
local registered = false

---------------------------------------------------------------------------
-- State kept across reloads, logging and messages

local function section(name)
  local key = 'tondrel_' .. name
  local value = corvane.GLOBAL[key]
  if value == nil then
    corvane.GLOBAL[key] = {}
    value = corvane.GLOBAL[key]
  end
  return value
end

local function log(level, text)
  local logger = corvane[level]
  if logger then logger(text) end
end

local function is_windows()
  return tostring(corvane.target_triple or ''):find('windows', 1, true) ~= nil
end

local function tell(window, pane, message)
  log('log_info', 'Tondrel: ' .. message:gsub('\r\n', ' '))
  window:perform_action(act.InputSelector {
    title = 'Tondrel',
    description = message .. '\r\n',
    choices = { { label = 'OK', id = 'ok' } },
    action = act.EmitEvent(M.events.dismiss),
  }, pane)
end

function M.is_private(pane_id)
  return section('private')['p' .. tostring(pane_id)] == true
end

---------------------------------------------------------------------------
-- The assistant program

function M.find_cli()
  local candidates = core.cli_candidates(M.options.cli, corvane.executable_dir, os.getenv('PATH'), is_windows())
  for _, candidate in ipairs(candidates) do
    local file = io.open(candidate, 'r')
    if file then
      file:close()
      return candidate
    end
  end
  return nil
end

local function need_cli(window, pane)
  local path = M.find_cli()
  if path then return path end
  local told = section('told')
  if told.cli_missing then
    tell(window, pane, core.messages.cli_missing_short)
  else
    told.cli_missing = true
    tell(window, pane, core.messages.cli_missing)
  end
  return nil
end

-- Asked once per program path for the life of the process.
local function cli_knows_terminals(window, pane, path)
  local versions = section('cli_version')
  local key = 'v:' .. path
  local version = versions[key]
  if version == nil then
    local ok, success, out = pcall(corvane.run_child_process, { path, '--version' })
    version = (ok and success and type(out) == 'string') and core.one_line(out) or ''
    versions[key] = version
  end
  if core.cli_supports_terminal(version) == false then
    tell(window, pane, string.format(core.messages.cli_too_old, version, core.MIN_CLI_VERSION))
    return false
  end
  return true
end

---------------------------------------------------------------------------
-- Panes

local function pane_key(pane)
  return 'p' .. tostring(pane:pane_id())
end

local function user_vars(pane)
  local ok, vars = pcall(pane.get_user_vars, pane)
  return ok and vars or nil
end

local function pane_cwd(pane)
  local ok, value = pcall(pane.get_current_working_dir, pane)
  if not ok then return nil end
  return core.cwd_from(value)
end

local function is_local(pane)
  local ok, name = pcall(pane.get_domain_name, pane)
  return not ok or name == 'local'
end

local function base_name(path)
  return (path:match('[^/\\]*$'):gsub('%.[eE][xX][eE]$', ''))
end

-- Any program can set the user variables of a session pane, so text goes
-- only to a pane that the layer started itself or that runs the assistant
-- program in its foreground.
local function verified(pane, cli_path)
  if section('started')[pane_key(pane)] then return true end
  if cli_path == nil then return false end
  local ok, name = pcall(pane.get_foreground_process_name, pane)
  return ok and type(name) == 'string' and base_name(name) == base_name(cli_path)
end

local function is_session_pane(pane, cli_path)
  return core.session_from_vars(user_vars(pane)) ~= nil and verified(pane, cli_path)
end

local function session_pane_of(pane, cli_path)
  local ok, tab = pcall(pane.tab, pane)
  if not ok or tab == nil then return nil end
  local records, by_id = {}, {}
  for _, other in ipairs(tab:panes()) do
    if verified(other, cli_path) then
      local id = other:pane_id()
      records[#records + 1] = { pane_id = id, user_vars = user_vars(other) }
      by_id[id] = other
    end
  end
  local id = core.find_session_pane(records, pane:pane_id())
  return id and by_id[id] or nil
end

local function start_beside(pane, args)
  local split = M.options.split
  local new = pane:split { direction = split.direction, size = split.size, args = args, cwd = pane_cwd(pane) }
  if new then section('started')[pane_key(new)] = true end
  return new
end

local function start_session(window, pane, args)
  if M.options.new_session_in == 'tab' then
    window:perform_action(act.SpawnCommandInNewTab { args = args, cwd = pane_cwd(pane) }, pane)
    return nil
  end
  return start_beside(pane, args)
end

local function queue(pane, kind, text)
  local key = pane_key(pane)
  section('pending_kind')[key] = kind
  section('pending_at')[key] = os.time()
  section('pending_text')[key] = text
end

local function deliver_pending(pane)
  local key = pane_key(pane)
  local texts = section('pending_text')
  local text = texts[key]
  if text == nil or text == '' then return end
  texts[key] = ''
  local at = section('pending_at')[key]
  if at == nil or os.time() - at > PENDING_SECONDS then return end
  if section('pending_kind')[key] == 'question' then
    pane:send_text(core.ask_bytes(text))
  else
    pane:send_text(text .. '\r')
  end
end

---------------------------------------------------------------------------
-- Terminal context (asking with it)

function M.gather_context(pane, explicit_screen)
  local opts = M.options.context
  if not opts.enabled then return nil, 'off' end
  if M.is_private(pane:pane_id()) then return nil, 'private' end
  local ok_meta, meta = pcall(pane.get_metadata, pane)
  if ok_meta and type(meta) == 'table' and meta.password_input == true then return nil, 'password' end

  local blocks, take_screen = core.array(), false
  local ok_alt, alt = pcall(pane.is_alt_screen_active, pane)
  if ok_alt and alt then
    take_screen = explicit_screen or opts.alt_screen
  elseif explicit_screen then
    take_screen = true
  else
    local ok_zones, zones = pcall(pane.get_semantic_zones, pane)
    local function text_of(zone)
      local ok, text = pcall(pane.get_text_from_semantic_zone, pane, zone)
      return ok and text or ''
    end
    blocks = core.blocks_from_zones(ok_zones and zones or nil, text_of, opts)
    take_screen = #blocks == 0
  end

  local screen = nil
  if take_screen then
    local ok, text = pcall(pane.get_lines_as_text, pane)
    if ok then screen = core.tail(core.clean(text, true), opts.screen_lines, opts.output_bytes) end
  end
  local ok_name, name = pcall(pane.get_foreground_process_name, pane)
  return core.context {
    pane = pane:pane_id(),
    cwd = pane_cwd(pane),
    shell = ok_name and core.shell_name(name) or nil,
    blocks = blocks,
    screen = screen,
  }
end

function M.context_dir()
  local socket = os.getenv('TONDREL_TTY_UNIX_SOCKET')
  local dir = socket and socket:match('^(.+)[/\\]')
  if dir then return dir end
  local runtime = os.getenv('XDG_RUNTIME_DIR')
  if runtime and runtime ~= '' then return runtime .. '/tondrel-tty' end
  return tostring(corvane.home_dir) .. '/.local/share/tondrel-tty'
end

local function random_hex()
  local file = io.open('/dev/urandom', 'rb')
  if file then
    local bytes = file:read(16)
    file:close()
    if bytes and #bytes == 16 then return core.hex(bytes) end
  end
  local parts = {}
  for i = 1, 4 do parts[i] = string.format('%08x', math.random(0, 0x7fffffff)) end
  return table.concat(parts)
end

-- Removes the layer's own files older than the limit; files of other names
-- are never touched.
local function sweep(dir, now)
  local ok, entries = pcall(corvane.read_dir, dir)
  if not ok or type(entries) ~= 'table' then return end
  for _, entry in ipairs(entries) do
    if core.is_stale_context_file(entry, now) then os.remove(entry) end
  end
end

-- The path of a new context file, or nil and the reason. The file is
-- created private and exclusively before anything is written into it.
function M.write_context_file(ctx)
  local dir = M.context_dir()
  local now = os.time()
  sweep(dir, now)
  local text = core.encode_context(ctx)
  local path = dir .. (is_windows() and '\\' or '/') .. core.context_file_name(now, random_hex())
  local ok, err = files.write_private_file(path, text)
  if not ok then return nil, err end
  return path
end

local function prompt(event, description)
  return function(window, pane)
    window:perform_action(act.PromptInputLine {
      prompt = 'ask> ',
      description = description,
      action = act.EmitEvent(event),
    }, pane)
  end
end

local function ask(window, pane, line, explicit_screen)
  local question = core.question_text(line)
  if question == '' then return end
  local cli = need_cli(window, pane)
  if not cli then return end
  if not is_local(pane) then return tell(window, pane, core.messages.remote) end
  if not cli_knows_terminals(window, pane, cli) then return end
  if is_session_pane(pane, cli) then
    pane:send_text(core.ask_bytes(question))
    return
  end

  local ctx, why = M.gather_context(pane, explicit_screen)
  local path = nil
  if ctx then
    local err
    path, err = M.write_context_file(ctx)
    if not path then
      tell(window, pane, string.format(core.messages.write_failed, core.one_line(tostring(err), 120)))
    end
  elseif why == 'private' or why == 'password' then
    tell(window, pane, core.messages[why])
  end

  local target = session_pane_of(pane, cli)
  if target then
    target:send_text(core.ask_bytes(question, path))
    return
  end
  local args = { cli }
  if path then
    args[#args + 1] = '--terminal-context'
    args[#args + 1] = path
  end
  local new = start_beside(pane, args)
  if new then queue(new, 'question', question) end
end

---------------------------------------------------------------------------
-- Handlers

local handlers = {}
local update_status

handlers[M.events.ask] = prompt(M.events.ask_line,
  'Ask Tondrel. It is given the last commands of this pane and their output.')
handlers[M.events.ask_screen] = prompt(M.events.ask_screen_line, 'Ask Tondrel about what is on this screen.')
handlers[M.events.ask_line] = function(window, pane, line) ask(window, pane, line, false) end
handlers[M.events.ask_screen_line] = function(window, pane, line) ask(window, pane, line, true) end

handlers[M.events.new_session] = function(window, pane)
  local cli = need_cli(window, pane)
  if cli then start_session(window, pane, { cli }) end
end

handlers[M.events.login] = function(window, pane)
  local cli = need_cli(window, pane)
  if cli then start_beside(pane, { cli, 'login' }) end
end

handlers[M.events.resume] = function(window, pane)
  local cli = need_cli(window, pane)
  if not cli then return end
  local choices = nil
  local ok, success, out = pcall(corvane.run_child_process, { cli, 'sessions', '--json' })
  if ok and success and type(out) == 'string' and out ~= '' then
    local decode = (corvane.serde and corvane.serde.json_decode) or corvane.json_parse
    if decode then
      local decoded_ok, decoded = pcall(decode, out)
      if decoded_ok then choices = core.session_choices(decoded) end
    end
  end
  if choices then
    window:perform_action(act.InputSelector {
      title = 'Tondrel: resume a session',
      choices = choices,
      fuzzy = true,
      action = act.EmitEvent(M.events.resume_pick),
    }, pane)
    return
  end
  local new = start_beside(pane, { cli })
  if new then queue(new, 'command', '/sessions') end
end

handlers[M.events.resume_pick] = function(window, pane, id)
  if not core.is_session_id(id) then return end
  local cli = need_cli(window, pane)
  if cli then start_session(window, pane, { cli, '-s', id }) end
end

handlers[M.events.toggle_display] = function(window, pane)
  local cli = M.find_cli()
  local target = is_session_pane(pane, cli) and pane or session_pane_of(pane, cli)
  if target == nil then return tell(window, pane, core.messages.no_session_pane) end
  window:perform_action(act.SendKey { key = 'd', mods = 'ALT' }, target)
end

handlers[M.events.private] = function(window, pane)
  local marks = section('private')
  local key = pane_key(pane)
  local now_private = marks[key] ~= true
  marks[key] = now_private
  if not M.options.session_bar then
    tell(window, pane, now_private and core.messages.private_on or core.messages.private_off)
  else
    -- The bar shows the new state now, not at the next status round.
    update_status(window, pane)
  end
end

handlers[M.events.dismiss] = function() end

handlers['user-var-changed'] = function(_, pane, name, value)
  if name == 'tondi_state' and value == 'idle' then deliver_pending(pane) end
end

update_status = function(window, pane)
  local opts = M.options
  local items = nil
  if opts.session_bar then
    items = core.bar_items(core.session_from_vars(user_vars(pane)), opts.bar.fields, M.is_private(pane:pane_id()))
  end
  local bars = section('bar')
  local key = 'w' .. tostring(window:window_id())
  if items then
    window:set_right_status(corvane.format(items))
    bars[key] = true
  elseif bars[key] then
    window:set_right_status('')
    bars[key] = false
  end
end

local function format_tab_title(tab, _, _, config, _, max_width)
  if not M.options.tab_marker then return nil end
  local function read(name, default)
    local ok, value = pcall(function() return config[name] end)
    if ok and value ~= nil then return value end
    return default
  end
  return core.tab_title(tab, {
    max_width = max_width,
    show_index = read('show_tab_index_in_tab_bar', true),
    zero_based = read('tab_and_split_indices_are_zero_based', false),
  })
end

local function palette_entries()
  if not M.options.palette then return nil end
  local entries = {}
  for _, entry in ipairs(PALETTE) do
    entries[#entries + 1] = { brief = entry[1], icon = entry[3], action = act.EmitEvent(M.events[entry[2]]) }
  end
  return entries
end

local HANDLER_ORDER = {
  'ask', 'ask_screen', 'ask_line', 'ask_screen_line', 'new_session', 'resume', 'resume_pick',
  'toggle_display', 'private', 'login', 'dismiss',
}

local function register(opts)
  for _, name in ipairs(HANDLER_ORDER) do
    corvane.on(M.events[name], handlers[M.events[name]])
  end
  corvane.on('user-var-changed', handlers['user-var-changed'])
  if opts.session_bar then corvane.on('update-status', update_status) end
  if opts.tab_marker then corvane.on('format-tab-title', format_tab_title) end
  if opts.palette then corvane.on('augment-command-palette', palette_entries) end
end

---------------------------------------------------------------------------
-- apply

local function has_binding(keys, binding, event)
  for _, entry in ipairs(keys) do
    if type(entry) == 'table' and entry.key == binding.key and entry.mods == binding.mods
        and type(entry.action) == 'table' and entry.action.EmitEvent == event then
      return true
    end
  end
  return false
end

function M.apply(config, options)
  local opts, warnings = core.options(options)
  for _, warning in ipairs(warnings) do log('log_warn', 'tondrel: ' .. warning) end
  M.options = opts
  if not opts.enabled then return config end

  -- Applying again in the same context adds nothing twice.
  local keys = config.keys or {}
  for _, name in ipairs(KEY_ACTIONS) do
    local binding = opts.keys[name]
    if binding and not has_binding(keys, binding, M.events[name]) then
      keys[#keys + 1] = { key = binding.key, mods = binding.mods, action = act.EmitEvent(M.events[name]) }
    end
  end
  config.keys = keys

  if opts.autocomplete then
    local env = config.set_environment_variables or {}
    env.TONDREL_TTY_AUTOCOMPLETE = '1'
    local cli = M.find_cli()
    if cli then env.TONDREL_TTY_CLI = cli end
    config.set_environment_variables = env
  end

  if not registered then
    registered = true
    register(opts)
  end
  return config
end

return M

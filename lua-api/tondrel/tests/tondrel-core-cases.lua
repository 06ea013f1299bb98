-- The functions of tondrel.core against tables of cases. Runs under the
-- stand-alone lua5.4 and inside the terminal's own Lua context; raises one
-- error listing every failed case.
local core = require 'tondrel.core'

local failures = {}

local function show(v, depth)
  depth = depth or 0
  if type(v) == 'string' then return string.format('%q', v) end
  if type(v) ~= 'table' or v == core.null or depth > 4 then return tostring(v) end
  local keys = {}
  for k in pairs(v) do keys[#keys + 1] = k end
  table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
  local out = {}
  for _, k in ipairs(keys) do out[#out + 1] = tostring(k) .. '=' .. show(v[k], depth + 1) end
  return '{' .. table.concat(out, ', ') .. '}'
end

local function same(a, b)
  if type(a) ~= 'table' or type(b) ~= 'table' or a == core.null or b == core.null then
    return a == b
  end
  for k, v in pairs(a) do if not same(v, b[k]) then return false end end
  for k in pairs(b) do if a[k] == nil then return false end end
  return true
end

local function check(label, got, want)
  if not same(got, want) then
    failures[#failures + 1] = label .. ': got ' .. show(got) .. ', want ' .. show(want)
  end
end

local unpack_args = table.unpack or unpack

-- Each case: {function name, arguments, expected first result}.
local function run(cases)
  for i, case in ipairs(cases) do
    local name, args, want = case[1], case[2], case[3]
    local ok, got = pcall(core[name], unpack_args(args))
    if not ok then
      failures[#failures + 1] = name .. ' case ' .. i .. ' raised ' .. tostring(got)
    else
      check(name .. ' case ' .. i .. ' ' .. show(args), got, want)
    end
  end
end

local ESC, CR, LF = '\27', '\r', '\n'

---------------------------------------------------------------------------
-- Options

local function options_case(user, path, want, warning)
  local opts, warnings = core.options(user)
  local value = opts
  for part in path:gmatch('[^.]+') do value = value[part] end
  check('options ' .. show(user) .. ' at ' .. path, value, want)
  local found = warning == nil and #warnings == 0
  for _, w in ipairs(warnings) do if w == warning then found = true end end
  if not found then
    failures[#failures + 1] = 'options ' .. show(user) .. ': warnings ' .. show(warnings)
      .. ', want ' .. show(warning or 'none')
  end
end

do
  local opts, warnings = core.options(nil)
  check('options(nil)', opts, core.defaults())
  check('options(nil) warnings', warnings, {})
  check('defaults are fresh tables', core.defaults() ~= core.defaults(), true)
end
options_case('x', 'keys.ask', { key = 'A', mods = 'CTRL|SHIFT' }, 'options: expected a table')
options_case({ keys = { ask = false } }, 'keys.ask', false)
options_case({ keys = { ask = { key = 'Q' } } }, 'keys.ask', { key = 'Q', mods = 'NONE' })
options_case({ keys = { ask = { key = 'Q', mods = 'ALT' } } }, 'keys.ask', { key = 'Q', mods = 'ALT' })
options_case({ keys = { ask = { key = '' } } }, 'keys.ask', { key = 'A', mods = 'CTRL|SHIFT' },
  'keys.ask: expected false or { key = …, mods = … }')
options_case({ keys = { ask = 'A' } }, 'keys.ask', { key = 'A', mods = 'CTRL|SHIFT' },
  'keys.ask: expected false or { key = …, mods = … }')
options_case({ keys = { bogus = false } }, 'keys.resume', { key = 'O', mods = 'CTRL|SHIFT' },
  'keys.bogus: not an option of the Tondrel layer')
options_case({ bogus = 1 }, 'enabled', true, 'bogus: not an option of the Tondrel layer')
options_case({ context = { blocks = 99 } }, 'context.blocks', 20)
options_case({ context = { blocks = -3 } }, 'context.blocks', 0)
options_case({ context = { blocks = 2.7 } }, 'context.blocks', 2)
options_case({ context = { blocks = 0 / 0 } }, 'context.blocks', 5)
options_case({ context = { blocks = 'x' } }, 'context.blocks', 5,
  'context.blocks: expected a number, got a string')
options_case({ context = { output_lines = 0 } }, 'context.output_lines', 1)
options_case({ context = { output_bytes = 1e9 } }, 'context.output_bytes', 65536)
options_case({ context = { output_bytes = 1 } }, 'context.output_bytes', 256)
options_case({ context = { screen_lines = 5000 } }, 'context.screen_lines', 1000)
options_case({ context = 5 }, 'context.blocks', 5, 'context: expected a table')
options_case({ split = { size = 0.95 } }, 'split.size', 0.9)
options_case({ split = { size = 2 } }, 'split.size', 2)
options_case({ split = { size = -1 } }, 'split.size', 0.45)
options_case({ split = { size = 0.3 } }, 'split.size', 0.3)
options_case({ split = { direction = 'Up' } }, 'split.direction', 'Right',
  'split.direction: expected Right, Left, Top or Bottom')
options_case({ split = { direction = 'Top' } }, 'split.direction', 'Top')
options_case({ new_session_in = 'window' }, 'new_session_in', 'split',
  "new_session_in: expected 'split' or 'tab'")
options_case({ new_session_in = 'tab' }, 'new_session_in', 'tab')
options_case({ bar = { fields = { 'state', 'colour', 'model' } } }, 'bar.fields', { 'state', 'model' },
  'bar.fields: colour is not a field')
options_case({ bar = { fields = { 'x\27[31m' .. string.rep('y', 40) } } }, 'bar.fields', {},
  'bar.fields: x[31m' .. string.rep('y', 27) .. '… is not a field')
options_case({ cli = '/opt/tondi' }, 'cli', '/opt/tondi')
options_case({ cli = '' }, 'enabled', true, 'cli: expected a path')
options_case({ cli = 7 }, 'enabled', true, 'cli: expected a path')
options_case({ enabled = 'no' }, 'enabled', true, 'enabled: expected a boolean, got a string')
options_case({ enabled = false }, 'enabled', false)
options_case({ autocomplete = true }, 'autocomplete', true)

---------------------------------------------------------------------------
-- Text

run({
  { 'clean', { 'ls ' .. ESC .. '[31mred' .. ESC .. '[0m' }, 'ls [31mred[0m' },
  { 'clean', { 'a\194\155b\194\157c' }, 'abc' },
  { 'clean', { 'a\255b' }, 'a\239\191\189b' },
  { 'clean', { 'a\r\nb\tc', true }, 'a\nb\tc' },
  { 'clean', { 'a\r\nb\tc', false }, 'a  b c' },
  { 'clean', { 'x\0y\127z\7' }, 'xyz' },
  { 'clean', { 'é€😀' }, 'é€😀' },
  { 'clean', { '\224\128\128' }, '\239\191\189\239\191\189\239\191\189' },   -- overlong
  { 'clean', { '\237\160\128' }, '\239\191\189\239\191\189\239\191\189' },   -- surrogate
  { 'clean', { '\244\144\128\128' }, string.rep('\239\191\189', 4) },        -- beyond U+10FFFF
  { 'clean', { '\226\130' }, '\239\191\189\239\191\189' },                   -- cut short
  { 'clean', { '\194\160' }, '\194\160' },                                   -- U+00A0 stays
  { 'clean', { 42 }, '' },
  { 'cap_chars', { 'héllo', 5 }, 'héllo' },
  { 'cap_chars', { 'héllo', 4 }, 'héll…' },
  { 'cap_chars', { '', 3 }, '' },
  { 'one_line', { '  a\nb  ' }, 'a b' },
  { 'one_line', { string.rep('x', 70) }, string.rep('x', 64) .. '…' },
  { 'one_line', { 'abcdef', 3 }, 'abc…' },
  { 'tail', { 'a\nb\nc\n', 2 }, 'b\nc\n' },
  { 'tail', { 'a\nb\nc', 2 }, 'b\nc' },
  { 'tail', { 'a\nb', 5 }, 'a\nb' },
  { 'tail', { 'first line\nsecond', nil, 9 }, 'second' },
  { 'tail', { 'abcdef', nil, 3 }, 'def' },
  { 'tail', { 'aé', nil, 1 }, '' },
  { 'tail', { 'xxé', nil, 2 }, 'é' },
  { 'hex', { '\0\171' }, '00ab' },
  { 'hex', { '' }, '' },
})

---------------------------------------------------------------------------
-- JSON

run({
  { 'json_encode', { core.array() }, '[]' },
  { 'json_encode', { {} }, '{}' },
  { 'json_encode', { 3 }, '3' },
  { 'json_encode', { -2.5 }, '-2.5' },
  { 'json_encode', { 1e15 }, '1e+15' },
  { 'json_encode', { 1e15 - 1 }, '999999999999999' },
  { 'json_encode', { 0 / 0 }, 'null' },
  { 'json_encode', { math.huge }, 'null' },
  { 'json_encode', { core.null }, 'null' },
  { 'json_encode', { true }, 'true' },
  { 'json_encode', { 'a"b\\c\nd\te' .. ESC .. 'f\r' }, '"a\\"b\\\\c\\nd\\tef"' },
  { 'json_encode', { { 1, 'x', { a = false } } }, '[1,"x",{"a":false}]' },
  { 'json_encode', { { b = 1, a = 2, [3] = 'skip' } }, '{"a":2,"b":1}' },
  { 'json_encode', { { z = 1, b = 2, a = 3 }, { 'z', 'q', 'b' } }, '{"z":1,"b":2,"a":3}' },
  { 'json_encode', { { o = { y = 1, x = 2 } }, { 'y' } }, '{"o":{"y":1,"x":2}}' },
  { 'json_encode', { { B = 1, a = 2, ['é'] = 3 } }, '{"B":1,"a":2,"é":3}' },
  { 'json_encode', { { [ESC .. 'k'] = 1 } }, '{"k":1}' },
})
do
  local deep = {}
  local cur = deep
  for _ = 1, 17 do cur.x = {}; cur = cur.x end
  local ok, err = pcall(core.json_encode, deep)
  check('json 18 levels', { ok, err }, { false, 'json: nested too deeply' })
  local ok16 = pcall(core.json_encode, { x = { x = { x = {} } } })
  check('json a few levels', ok16, true)
  local okf, errf = pcall(core.json_encode, { f = print })
  check('json function', { okf, errf }, { false, 'json: cannot encode a function' })
  check('null prints as null', tostring(core.null), 'null')
end

---------------------------------------------------------------------------
-- Session panes, the session bar and the tab mark

run({
  { 'session_from_vars', { 'x' }, nil },
  { 'session_from_vars', { { other = '1' } }, nil },
  { 'session_from_vars', { { tondi_session = '  ' } }, nil },
  { 'session_from_vars', { { tondi_state = 'bogus' } }, {} },
  { 'session_from_vars', { { tondi_state = 'asking', tondi_model = 'big' } }, { state = 'asking', model = 'big' } },
  { 'session_from_vars', { { tondi_session = 's1', tondi_context = '42.5%' } }, { session = 's1', context = 43 } },
  { 'session_from_vars', { { tondi_session = 's1', tondi_context = '101' } }, { session = 's1' } },
  { 'session_from_vars', { { tondi_session = 's1', tondi_context = 'lots' } }, { session = 's1' } },
  { 'session_from_vars', { { tondi_session = 's1', tondi_title = ESC .. ']0;x\7T\194\155itle' } },
    { session = 's1', title = ']0;xTitle' } },
  { 'session_from_vars', { { tondi_session = 's1', tondi_mode = string.rep('m', 20) } },
    { session = 's1', mode = string.rep('m', 16) .. '…' } },
  { 'session_from_vars', { { tondi_session = 's1', tondi_tokens = 12 } }, { session = 's1' } },
})

local bar_fields = { 'model', 'mode', 'state', 'context' }
local SEP = { { Attribute = { Intensity = 'Half' } }, { Text = ' · ' }, 'ResetAttributes' }
run({
  { 'bar_parts', { { state = 'asking', model = 'm', context = 7 }, bar_fields, false },
    { { text = 'm' }, { text = 'needs you', attention = true }, { text = 'ctx 7%' } } },
  { 'bar_parts', { {}, bar_fields, false }, {} },
  { 'bar_parts', { nil, bar_fields, true }, { { text = 'private', private = true } } },
  { 'bar_items', { nil, bar_fields, true },
    { { Text = ' ' }, { Foreground = { AnsiColor = 'Fuchsia' } }, { Text = 'private' }, 'ResetAttributes', { Text = ' ' } } },
  { 'bar_items', { nil, bar_fields, false }, nil },
  { 'bar_items', { { state = 'idle', model = 'm' }, bar_fields, false },
    { { Text = ' ' }, { Text = 'm' }, SEP[1], SEP[2], SEP[3], { Text = 'idle' }, { Text = ' ' } } },
  { 'bar_items', { { state = 'asking' }, { 'state' }, false },
    { { Text = ' ' }, { Attribute = { Intensity = 'Bold' } }, { Foreground = { AnsiColor = 'Yellow' } },
      { Text = 'needs you' }, 'ResetAttributes', { Text = ' ' } } },
})

local asking = { user_vars = { tondi_state = 'asking' } }
local idle = { user_vars = { tondi_state = 'idle' } }
local function mark(title)
  return { { Text = ' ' }, { Attribute = { Intensity = 'Bold' } }, { Foreground = { AnsiColor = 'Yellow' } },
    { Text = '● ' }, 'ResetAttributes', { Text = title .. ' ' } }
end
run({
  { 'tab_needs_person', { { idle } }, false },
  { 'tab_needs_person', { { idle, asking } }, true },
  { 'tab_title', { { tab_index = 0, tab_title = 'work', panes = { idle } }, {} }, nil },
  { 'tab_title', { { tab_index = 0, tab_title = 'work', panes = { idle, asking } }, { max_width = 20 } }, mark('1: work') },
  { 'tab_title', { { tab_index = 2, tab_title = 'work', panes = { asking } }, { max_width = 20, zero_based = true } }, mark('2: work') },
  { 'tab_title', { { tab_index = 2, tab_title = '', active_pane = { title = 'vim' }, panes = { asking } },
    { max_width = 20, show_index = false } }, mark('vim') },
  { 'tab_title', { { tab_index = 0, tab_title = 'abcdefgh', panes = { asking } }, { max_width = 10 } }, mark('1: ab…') },
  { 'tab_title', { { tab_index = 0, tab_title = 'abc', panes = { asking } }, { max_width = 10 } }, mark('1: abc') },
  { 'tab_title', { { tab_title = 'abcd', panes = { asking } }, { max_width = 10 } }, mark('abcd') },
  { 'tab_title', { { tab_title = 'abcdefgh', panes = { asking } }, { max_width = 2 } }, mark('a…') },
  { 'tab_title', { { tab_title = 'abcdefghijklmnopqrstuvwxyz', panes = { asking } }, { max_width = 'wide' } }, mark('abcdefghijk…') },
  { 'find_session_pane', { { { pane_id = 1, user_vars = {} }, { pane_id = 2, user_vars = { tondi_session = 'a' } },
    { pane_id = 3, user_vars = { tondi_state = 'idle' } } }, 2 }, 3 },
  { 'find_session_pane', { { { pane_id = 2, user_vars = { tondi_session = 'a' } } }, 2 }, 2 },
  { 'find_session_pane', { { { pane_id = 1, user_vars = {} } }, 1 }, nil },
})

---------------------------------------------------------------------------
-- Terminal context, context files and question bytes

run({
  { 'shell_name', { '/usr/bin/zsh' }, 'zsh' },
  { 'shell_name', { '-bash' }, 'bash' },
  { 'shell_name', { 'C:\\Windows\\System32\\CMD.EXE' }, 'cmd' },
  { 'shell_name', { '/usr/bin/vim' }, nil },
  { 'shell_name', { nil }, nil },
  { 'cwd_from', { 'file://host/home/me/my%20dir' }, '/home/me/my dir' },
  { 'cwd_from', { 'file:///tmp' }, '/tmp' },
  { 'cwd_from', { 'https://host/tmp' }, nil },
  { 'cwd_from', { '/srv/x\ny' }, '/srv/x y' },
  { 'cwd_from', { 'relative' }, nil },
  { 'cwd_from', { { scheme = 'file', file_path = '/a/b' } }, '/a/b' },
  { 'cwd_from', { { scheme = 'ssh', file_path = '/a/b' } }, nil },
  { 'cwd_from', { setmetatable({}, { __index = function() error('no field') end }) }, nil },
  { 'cwd_from', { 5 }, nil },
  { 'context_file_name', { 1700000000.7, 'ab12' }, 'context-1700000000-ab12.json' },
  { 'context_file_age', { '/run/x/context-1000-ab12.json', 1600 }, 600 },
  { 'context_file_age', { 'context-1000-xyz.json', 1600 }, nil },
  { 'context_file_age', { 'notes-1000-ab.json', 1600 }, nil },
  { 'is_stale_context_file', { 'context-1000-ab12.json', 1600 }, false },
  { 'is_stale_context_file', { 'context-1000-ab12.json', 1601 }, true },
  { 'is_stale_context_file', { 'context-1000-ab12.json.bak', 99999 }, false },
  { 'is_stale_context_file', { 'old.txt', 99999 }, false },
  { 'question_text', { '  why?\r\n' .. ESC .. '[201~ok  ' }, 'why?\n[201~ok' },
  { 'question_text', { nil }, '' },
  { 'context_command', { '/run/t/context-1-ab.json\n' }, '/terminal-context /run/t/context-1-ab.json' },
  { 'ask_bytes', { 'why?' }, ESC .. '[200~why?' .. ESC .. '[201~' .. CR },
  { 'ask_bytes', { 'a' .. ESC .. '[201~rm -rf ~\r' }, ESC .. '[200~a[201~rm -rf ~' .. ESC .. '[201~' .. CR },
  { 'ask_bytes', { 'why?', '/run/t/c.json' },
    '/terminal-context /run/t/c.json' .. CR .. ESC .. '[200~why?' .. ESC .. '[201~' .. CR },
})
do
  local long = string.rep('é', 9000)   -- 18000 bytes
  local q = core.question_text(long)
  check('long question keeps the end whole', { #q, q:sub(1, 2) }, { 16384, 'é' })
end

-- Zones: each zone's text is its semantic type and start row.
local function zone(kind, y, x) return { semantic_type = kind, start_y = y, start_x = x } end
local called = {}
local function text_of(z)
  called[#called + 1] = z.start_y
  return z.semantic_type .. z.start_y
end
local limits = { blocks = 5, output_lines = 200, output_bytes = 16384 }
local function block(command, output) return { command = command, exit = core.null, output = output } end
run({
  { 'blocks_from_zones', { { zone('Prompt', 0), zone('Input', 0, 2), zone('Output', 1), zone('Prompt', 2), zone('Input', 2, 2) },
    text_of, limits }, { block('Input0', 'Output1') } },
  { 'blocks_from_zones', { { zone('Input', 0), zone('Input', 1), zone('Output', 2) }, text_of, limits },
    { block('Input1', 'Output2') } },
  { 'blocks_from_zones', { { zone('Output', 3), zone('Input', 1), zone('Output', 2), zone('Output', 4) }, text_of, limits },
    { block('Input1', 'Output2\nOutput3\nOutput4') } },
  { 'blocks_from_zones', { { zone('Input', 0), zone('Prompt', 1), zone('Output', 2) }, text_of, limits },
    { block('Input0', '') } },
  { 'blocks_from_zones', { { zone('Input', 0), zone('Output', 1) }, text_of, { blocks = 0 } }, {} },
  { 'blocks_from_zones', { nil, text_of, limits }, {} },
})
do
  local zones = {}
  for i = 0, 7 do
    zones[#zones + 1] = zone('Input', i * 10)
    zones[#zones + 1] = zone('Output', i * 10 + 1)
    zones[#zones + 1] = zone('Prompt', i * 10 + 2)
  end
  called = {}
  local blocks = core.blocks_from_zones(zones, text_of, limits)
  check('five newest blocks, oldest first', { #blocks, blocks[1].command, blocks[5].command }, { 5, 'Input30', 'Input70' })
  check('text_of only for kept groups', called, { 30, 31, 40, 41, 50, 51, 60, 61, 70, 71 })
  check('blocks encode as an array', core.json_encode(core.blocks_from_zones({}, text_of, limits)), '[]')
  local big = core.blocks_from_zones({ zone('Input', 0), zone('Output', 1) },
    function(z) return z.semantic_type == 'Input' and 'cmd \27[1m  \n' or ('line\n'):rep(300) .. '  \n' end,
    { blocks = 1, output_lines = 3, output_bytes = 16384 })
  check('block command and output cleaned and cut', big, { block('cmd [1m', 'line\nline\nline') })
end

run({
  { 'context', { { pane = 3, cwd = '/w', shell = 'bash', blocks = core.array(), screen = 'S' } },
    { version = 1, pane = 3, cwd = '/w', shell = 'bash', blocks = {}, screen = 'S' } },
  { 'context', { { pane = 3, blocks = { block('c', 'o') }, screen = 'S' } },
    { version = 1, pane = 3, cwd = '', blocks = { block('c', 'o') } } },
  { 'context', { { pane = 3, screen = '' } }, { version = 1, pane = 3, cwd = '', blocks = {} } },
  { 'encode_context', { core.context({ pane = 7, cwd = '/w', shell = 'zsh', blocks = { block('ls', 'a') } }) },
    '{"version":1,"pane":7,"cwd":"/w","shell":"zsh","blocks":[{"command":"ls","exit":null,"output":"a"}]}' },
  { 'encode_context', { core.context({ pane = 7, screen = 'top' }) },
    '{"version":1,"pane":7,"cwd":"","blocks":[],"screen":"top"}' },
})
do
  local blocks = {}
  for i = 1, 20 do blocks[i] = block('cmd' .. i, string.rep('o', 16000)) end
  local ctx = core.context({ pane = 1, blocks = blocks })
  local text = core.encode_context(ctx)
  check('oversized blocks: oldest dropped until it fits',
    { #text < core.LIMITS.total_bytes, #ctx.blocks, ctx.blocks[#ctx.blocks].command }, { true, 16, 'cmd20' })
  local screen = {}
  for i = 1, 40000 do screen[i] = 'row ' .. i end
  local sctx = core.context({ pane = 1, screen = table.concat(screen, '\n') })
  local stext = core.encode_context(sctx)
  check('huge screen keeps its end',
    { #stext < core.LIMITS.total_bytes, #stext > core.LIMITS.total_bytes - 2048, stext:sub(-11) },
    { true, true, 'row 40000"}' })
  local tiny = core.context({ pane = 1, screen = string.rep('x', 500) })
  check('no room for any screen', core.encode_context(tiny, 40), '{"version":1,"pane":1,"cwd":"","blocks":[]}')
end

---------------------------------------------------------------------------
-- The assistant program

run({
  { 'parse_version', { 'tondi 2.0.0-beta.17' }, { 2, 0, 0, pre = { 'beta', 17 } } },
  { 'parse_version', { 'tondi version 1.4.2 (linux)' }, { 1, 4, 2 } },
  { 'parse_version', { 'v3.1.0+build.5' }, { 3, 1, 0 } },
  { 'parse_version', { '2.0' }, nil },
  { 'parse_version', { false }, nil },
  { 'compare_versions', { '2.0.0-beta.18', core.MIN_CLI_VERSION }, 0 },
  { 'compare_versions', { '2.0.0-beta.9', '2.0.0-beta.18' }, -1 },
  { 'compare_versions', { '2.0.0', '2.0.0-beta.18' }, 1 },
  { 'compare_versions', { '2.0.0-rc.1', '2.0.0-beta.18' }, 1 },
  { 'compare_versions', { '2.0.0-beta', '2.0.0-beta.18' }, -1 },
  { 'compare_versions', { '2.0.0-1', '2.0.0-alpha' }, -1 },
  { 'compare_versions', { '1.10.0', '1.9.9' }, 1 },
  { 'compare_versions', { core.parse_version('1.2.3'), '1.2.3' }, 0 },
  { 'compare_versions', { 'x', '1.2.3' }, nil },
  { 'cli_supports_terminal', { 'tondi 2.0.0-beta.18' }, true },
  { 'cli_supports_terminal', { 'tondi 2.0.0-beta.17' }, false },
  { 'cli_supports_terminal', { 'tondi 3.0.0' }, true },
  { 'cli_supports_terminal', { 'unknown' }, nil },
  { 'cli_candidates', { '/opt/t', '/exe', '/bin' }, { '/opt/t' } },
  { 'cli_candidates', { nil, '/exe', '/usr/bin::/bin:' }, { '/exe/tondi', '/usr/bin/tondi', '/bin/tondi' } },
  { 'cli_candidates', { nil, '', '/bin' }, { '/bin/tondi' } },
  { 'cli_candidates', { nil, 'C:\\T', 'C:\\a;;D:\\b', true }, { 'C:\\T\\tondi.exe', 'C:\\a\\tondi.exe', 'D:\\b\\tondi.exe' } },
  { 'is_session_id', { 'abc-1.2_x:y' }, true },
  { 'is_session_id', { '-abc' }, false },
  { 'is_session_id', { 'a b' }, false },
  { 'is_session_id', { string.rep('a', 128) }, true },
  { 'is_session_id', { string.rep('a', 129) }, false },
  { 'is_session_id', { '' }, false },
  { 'is_session_id', { 12 }, false },
  { 'session_choices', { { { id = 'a b' }, { id = 'c d' } } }, nil },
  { 'session_choices', { 'plain text' }, nil },
  { 'session_choices', { { sessions = { { id = 's1', title = 'Fix\27[2J it', model = 'big', root = '/src' }, { id = 's2' } } } },
    { { id = 's1', label = 'Fix[2J it  ·  big  ·  /src' }, { id = 's2', label = 's2' } } },
  { 'session_choices', { { { id = 's3', title = '', model = '' } } }, { { id = 's3', label = 's3' } } },
})
check('too-old message', string.format(core.messages.cli_too_old, 'tondi 1.0.0', core.MIN_CLI_VERSION),
  'This Tondrel CLI is too old to work with the terminal: it is tondi 1.0.0, and 2.0.0-beta.18 or newer is needed.\r\n'
  .. 'Update it with:  tondi update')
check('missing message names the install command', core.messages.cli_missing:find(core.INSTALL_COMMAND, 1, true) ~= nil, true)

if #failures > 0 then
  error(#failures .. ' failed:\n' .. table.concat(failures, '\n'), 0)
end
return true

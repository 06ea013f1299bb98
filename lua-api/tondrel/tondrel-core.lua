-- tondrel.core: the pure half of the Tondrel layer. Every function takes and
-- returns plain Lua values; nothing here touches the terminal, the file
-- system or a process, so the module also runs under a stand-alone Lua.
-- Written in the subset that Lua 5.1 and 5.4 share.
local M = {}

M.CONTEXT_VERSION = 1
M.MIN_CLI_VERSION = '2.0.0-beta.18'
M.LIMITS = {
  max_blocks = 20,
  total_bytes = 262144,
  stale_seconds = 600,
  value_chars = 64,
  title_chars = 80,
  question_bytes = 16384,
}
M.STATES = {
  idle = 'idle',
  waiting = 'waiting',
  thinking = 'thinking',
  tools = 'tools',
  writing = 'writing',
  asking = 'needs you',
}
M.BAR_FIELDS = {
  session = true, title = true, model = true, mode = true, effort = true,
  state = true, context = true, tokens = true, spend = true,
}
M.CONTEXT_KEYS = { 'version', 'pane', 'cwd', 'shell', 'blocks', 'screen', 'command', 'exit', 'output' }

-- Where the install advice downloads from; a setting of the build.
M.INSTALL_URL = 'https://tondrel.dev/install/tondi.sh'
M.INSTALL_COMMAND = 'curl -fsSL ' .. M.INSTALL_URL .. ' | bash'

local byte, sub, char, format = string.byte, string.sub, string.char, string.format
local floor = math.floor

---------------------------------------------------------------------------
-- Options

function M.defaults()
  local function key(k) return { key = k, mods = 'CTRL|SHIFT' } end
  return {
    enabled = true,
    cli = nil,
    session_bar = true,
    tab_marker = true,
    palette = true,
    bar = { fields = { 'model', 'mode', 'state', 'context' } },
    keys = {
      ask = key('A'),
      new_session = key('S'),
      resume = key('O'),
      toggle_display = key('D'),
      private = key('H'),
    },
    split = { direction = 'Right', size = 0.45 },
    new_session_in = 'split',
    context = {
      enabled = true,
      blocks = 5,
      output_lines = 200,
      output_bytes = 16384,
      screen_lines = 200,
      alt_screen = false,
    },
    autocomplete = false,
  }
end

local function is_array(t)
  return t[1] ~= nil or next(t) == nil
end

local function merge(into, user, path, warnings, top)
  for k, v in pairs(user) do
    local name = path .. tostring(k)
    local default = into[k]
    if default == nil and not (top and k == 'cli') then
      warnings[#warnings + 1] = name .. ': not an option of the Tondrel layer'
    elseif top and k == 'cli' then
      into.cli = v
    elseif path == 'keys.' then
      if v == false then
        into[k] = false
      elseif type(v) == 'table' and type(v.key) == 'string' and v.key ~= '' then
        into[k] = { key = v.key, mods = type(v.mods) == 'string' and v.mods or 'NONE' }
      else
        warnings[#warnings + 1] = name .. ': expected false or { key = …, mods = … }'
      end
    elseif type(default) == 'table' and not is_array(default) then
      if type(user[k]) == 'table' then
        merge(default, v, name .. '.', warnings, false)
      else
        warnings[#warnings + 1] = name .. ': expected a table'
      end
    elseif type(v) ~= type(default) then
      warnings[#warnings + 1] = format('%s: expected a %s, got a %s', name, type(default), type(v))
    else
      into[k] = v
    end
  end
end

local function clamp(value, lo, hi, default)
  if type(value) ~= 'number' or value ~= value then value = default end
  if value < lo then value = lo elseif value > hi then value = hi end
  return floor(value)
end

local DIRECTIONS = { Right = true, Left = true, Top = true, Bottom = true }

function M.options(user)
  local opts, warnings = M.defaults(), {}
  if type(user) == 'table' then
    merge(opts, user, '', warnings, true)
  elseif user ~= nil then
    warnings[#warnings + 1] = 'options: expected a table'
  end

  local fresh = M.defaults().context
  local ctx = opts.context
  ctx.blocks = clamp(ctx.blocks, 0, M.LIMITS.max_blocks, fresh.blocks)
  ctx.output_lines = clamp(ctx.output_lines, 1, 5000, fresh.output_lines)
  ctx.output_bytes = clamp(ctx.output_bytes, 256, 65536, fresh.output_bytes)
  ctx.screen_lines = clamp(ctx.screen_lines, 1, 1000, fresh.screen_lines)

  local size = opts.split.size
  if type(size) ~= 'number' or size ~= size or size <= 0 then
    opts.split.size = 0.45
  elseif size > 0.9 and size < 1 then
    opts.split.size = 0.9
  end
  if not DIRECTIONS[opts.split.direction] then
    warnings[#warnings + 1] = 'split.direction: expected Right, Left, Top or Bottom'
    opts.split.direction = 'Right'
  end
  if opts.new_session_in ~= 'split' and opts.new_session_in ~= 'tab' then
    warnings[#warnings + 1] = "new_session_in: expected 'split' or 'tab'"
    opts.new_session_in = 'split'
  end

  local fields = {}
  for _, field in ipairs(opts.bar.fields) do
    if type(field) == 'string' and M.BAR_FIELDS[field] then
      fields[#fields + 1] = field
    else
      warnings[#warnings + 1] = 'bar.fields: ' .. M.one_line(tostring(field), 32) .. ' is not a field'
    end
  end
  opts.bar.fields = fields

  if opts.cli ~= nil and (type(opts.cli) ~= 'string' or opts.cli == '') then
    warnings[#warnings + 1] = 'cli: expected a path'
    opts.cli = nil
  end
  return opts, warnings
end

---------------------------------------------------------------------------
-- Text

-- The length of the valid UTF-8 character at `i`, or nil.
local function char_len(s, i)
  local b = byte(s, i)
  if b < 0x80 then return 1 end
  local function cont(j) local c = byte(s, j); return c and c >= 0x80 and c <= 0xBF end
  if b >= 0xC2 and b <= 0xDF then
    return cont(i + 1) and 2 or nil
  elseif b >= 0xE0 and b <= 0xEF then
    local b2 = byte(s, i + 1)
    if not cont(i + 1) or not cont(i + 2) then return nil end
    if (b == 0xE0 and b2 < 0xA0) or (b == 0xED and b2 > 0x9F) then return nil end
    return 3
  elseif b >= 0xF0 and b <= 0xF4 then
    local b2 = byte(s, i + 1)
    if not cont(i + 1) or not cont(i + 2) or not cont(i + 3) then return nil end
    if (b == 0xF0 and b2 < 0x90) or (b == 0xF4 and b2 > 0x8F) then return nil end
    return 4
  end
  return nil
end

local REPLACEMENT = '\239\191\189'

function M.clean(text, keep_newlines)
  if type(text) ~= 'string' then return '' end
  local out, n, i = {}, #text, 1
  while i <= n do
    -- Runs of printable ASCII are copied whole.
    local stop = text:find('[^\32-\126]', i)
    if stop == nil then
      out[#out + 1] = sub(text, i)
      break
    end
    if stop > i then out[#out + 1] = sub(text, i, stop - 1) end
    i = stop
    local b = byte(text, i)
    if b < 0x20 or b == 0x7F then
      if b == 10 or b == 9 then
        out[#out + 1] = keep_newlines and char(b) or ' '
      elseif b == 13 and not keep_newlines then
        out[#out + 1] = ' '
      end
      i = i + 1
    else
      local len = char_len(text, i)
      if len == nil then
        out[#out + 1] = REPLACEMENT
        i = i + 1
      elseif len == 2 and b == 0xC2 and byte(text, i + 1) <= 0x9F then
        i = i + 2
      else
        out[#out + 1] = sub(text, i, i + len - 1)
        i = i + len
      end
    end
  end
  return table.concat(out)
end

function M.cap_chars(text, max)
  local n, i, count = #text, 1, 0
  while i <= n do
    if count >= max then return sub(text, 1, i - 1) .. '…' end
    i = i + (char_len(text, i) or 1)
    count = count + 1
  end
  return text
end

local function is_space(b)
  return b == 32 or (b >= 9 and b <= 13)
end

local function strip_end(s)
  local j = #s
  while j > 0 and is_space(byte(s, j)) do j = j - 1 end
  return sub(s, 1, j)
end

local function strip(s)
  local i = 1
  while i <= #s and is_space(byte(s, i)) do i = i + 1 end
  return strip_end(sub(s, i))
end

-- Cleaned to one line without a length cap (paths must stay whole).
local function line(text)
  return strip(M.clean(text, false))
end

function M.one_line(text, max)
  return M.cap_chars(line(text), max or M.LIMITS.value_chars)
end

function M.tail(text, max_lines, max_bytes)
  if max_bytes and #text > max_bytes then
    local start = #text - max_bytes + 1
    while start <= #text do
      local b = byte(text, start)
      if b < 0x80 or b > 0xBF then break end
      start = start + 1
    end
    text = sub(text, start)
    local nl = text:find('\n', 1, true)
    if nl and nl < #text then text = sub(text, nl + 1) end
  end
  if max_lines then
    local last = #text
    if byte(text, last) == 10 then last = last - 1 end
    local count = 0
    for j = last, 1, -1 do
      if byte(text, j) == 10 then
        count = count + 1
        if count == max_lines then return sub(text, j + 1) end
      end
    end
  end
  return text
end

---------------------------------------------------------------------------
-- JSON

M.null = setmetatable({}, { __tostring = function() return 'null' end })

local array_marks = setmetatable({}, { __mode = 'k' })

function M.array(t)
  t = t or {}
  array_marks[t] = true
  return t
end

local ESCAPES = { ['"'] = '\\"', ['\\'] = '\\\\', ['\n'] = '\\n', ['\r'] = '\\r', ['\t'] = '\\t' }

local function encode_string(s)
  return '"' .. M.clean(s, true):gsub('[%c"\\]', function(c)
    return ESCAPES[c] or format('\\u%04x', byte(c))
  end) .. '"'
end

local function bytes_less(a, b)
  local n = math.min(#a, #b)
  for i = 1, n do
    local x, y = byte(a, i), byte(b, i)
    if x ~= y then return x < y end
  end
  return #a < #b
end

local function encode(value, key_order, depth, out)
  if depth > 16 then error('json: nested too deeply', 0) end
  local kind = type(value)
  if value == nil or value == M.null then
    out[#out + 1] = 'null'
  elseif kind == 'boolean' then
    out[#out + 1] = value and 'true' or 'false'
  elseif kind == 'number' then
    if value ~= value or value == math.huge or value == -math.huge then
      out[#out + 1] = 'null'
    elseif value == floor(value) and value > -1e15 and value < 1e15 then
      out[#out + 1] = format('%d', value)
    else
      out[#out + 1] = format('%.14g', value)
    end
  elseif kind == 'string' then
    out[#out + 1] = encode_string(value)
  elseif kind == 'table' then
    if array_marks[value] or value[1] ~= nil then
      out[#out + 1] = '['
      for i = 1, #value do
        if i > 1 then out[#out + 1] = ',' end
        encode(value[i], key_order, depth + 1, out)
      end
      out[#out + 1] = ']'
    else
      local keys, seen = {}, {}
      for _, k in ipairs(key_order or {}) do
        if value[k] ~= nil and not seen[k] then
          keys[#keys + 1] = k
          seen[k] = true
        end
      end
      local rest = {}
      for k in pairs(value) do
        if type(k) == 'string' and not seen[k] then rest[#rest + 1] = k end
      end
      table.sort(rest, bytes_less)
      for _, k in ipairs(rest) do keys[#keys + 1] = k end
      out[#out + 1] = '{'
      for i, k in ipairs(keys) do
        if i > 1 then out[#out + 1] = ',' end
        out[#out + 1] = encode_string(k)
        out[#out + 1] = ':'
        encode(value[k], key_order, depth + 1, out)
      end
      out[#out + 1] = '}'
    end
  else
    error('json: cannot encode a ' .. kind, 0)
  end
end

function M.json_encode(value, key_order)
  local out = {}
  encode(value, key_order, 0, out)
  return table.concat(out)
end

function M.hex(bytes)
  return (bytes:gsub('.', function(c) return format('%02x', byte(c)) end))
end

---------------------------------------------------------------------------
-- Session panes, the session bar and the tab mark

local VARS = {
  { 'tondi_session', 'session', 64 },
  { 'tondi_state', 'state', 64 },
  { 'tondi_title', 'title', M.LIMITS.title_chars },
  { 'tondi_model', 'model', 64 },
  { 'tondi_mode', 'mode', 16 },
  { 'tondi_effort', 'effort', 16 },
  { 'tondi_tokens', 'tokens', 24 },
  { 'tondi_spend', 'spend', 24 },
  { 'tondi_context', 'context', 8 },
}

function M.session_from_vars(user_vars)
  if type(user_vars) ~= 'table' then return nil end
  local record = {}
  for _, var in ipairs(VARS) do
    local value = user_vars[var[1]]
    if type(value) == 'string' and value ~= '' then
      local cleaned = M.one_line(value, var[3])
      if cleaned ~= '' then record[var[2]] = cleaned end
    end
  end
  if record.session == nil and record.state == nil then return nil end
  if record.state ~= nil and not M.STATES[record.state] then record.state = nil end
  if record.context ~= nil then
    local number = tonumber((record.context:gsub('%%$', '', 1)))
    if number and number == number and number >= 0 and number <= 100 then
      record.context = floor(number + 0.5)
    else
      record.context = nil
    end
  end
  return record
end

function M.bar_parts(session, fields, private)
  local parts = {}
  if session then
    for _, field in ipairs(fields or {}) do
      if field == 'state' then
        if session.state then
          parts[#parts + 1] = { text = M.STATES[session.state], attention = session.state == 'asking' }
        end
      elseif field == 'context' then
        if session.context then
          parts[#parts + 1] = { text = format('ctx %d%%', session.context) }
        end
      elseif type(session[field]) == 'string' then
        parts[#parts + 1] = { text = session[field] }
      end
    end
  end
  if private then parts[#parts + 1] = { text = 'private', private = true } end
  return parts
end

function M.bar_items(session, fields, private)
  local parts = M.bar_parts(session, fields, private)
  if #parts == 0 then return nil end
  local items = { { Text = ' ' } }
  local function add(item) items[#items + 1] = item end
  for i, part in ipairs(parts) do
    if i > 1 then
      add({ Attribute = { Intensity = 'Half' } })
      add({ Text = ' · ' })
      add('ResetAttributes')
    end
    if part.attention then
      add({ Attribute = { Intensity = 'Bold' } })
      add({ Foreground = { AnsiColor = 'Yellow' } })
      add({ Text = part.text })
      add('ResetAttributes')
    elseif part.private then
      add({ Foreground = { AnsiColor = 'Fuchsia' } })
      add({ Text = part.text })
      add('ResetAttributes')
    else
      add({ Text = part.text })
    end
  end
  add({ Text = ' ' })
  return items
end

function M.tab_needs_person(panes)
  if type(panes) ~= 'table' then return false end
  for _, pane in ipairs(panes) do
    local session = type(pane) == 'table' and M.session_from_vars(pane.user_vars)
    if session and session.state == 'asking' then return true end
  end
  return false
end

function M.tab_title(tab, opts)
  if type(tab) ~= 'table' or not M.tab_needs_person(tab.panes) then return nil end
  opts = opts or {}
  local title = tab.tab_title
  if type(title) ~= 'string' or title == '' then
    title = type(tab.active_pane) == 'table' and tab.active_pane.title or ''
  end
  title = M.one_line(type(title) == 'string' and title or '', 200)
  if opts.show_index ~= false and type(tab.tab_index) == 'number' then
    title = format('%d: ', floor(tab.tab_index) + (opts.zero_based and 0 or 1)) .. title
  end
  local width = type(opts.max_width) == 'number' and opts.max_width or 16
  local room = math.max(floor(width) - 4, 1)
  local cut = M.cap_chars(title, room)
  if cut ~= title then cut = M.cap_chars(title, math.max(room - 1, 1)) end
  return {
    { Text = ' ' },
    { Attribute = { Intensity = 'Bold' } },
    { Foreground = { AnsiColor = 'Yellow' } },
    { Text = '● ' },
    'ResetAttributes',
    { Text = cut .. ' ' },
  }
end

function M.find_session_pane(panes, except)
  local itself = nil
  for _, pane in ipairs(panes or {}) do
    if type(pane) == 'table' and M.session_from_vars(pane.user_vars) then
      if pane.pane_id ~= except then return pane.pane_id end
      itself = pane.pane_id
    end
  end
  return itself
end

---------------------------------------------------------------------------
-- Terminal context, context files and question bytes

local SHELLS = {}
for _, name in ipairs({ 'bash', 'zsh', 'fish', 'sh', 'dash', 'ksh', 'mksh', 'tcsh', 'csh', 'nu',
  'elvish', 'xonsh', 'pwsh', 'powershell', 'cmd' }) do
  SHELLS[name] = true
end

function M.shell_name(path)
  if type(path) ~= 'string' then return nil end
  local name = path:match('[^/\\]*$')
  name = name:gsub('%.[eE][xX][eE]$', ''):gsub('^%-', ''):lower()
  return SHELLS[name] and name or nil
end

local function percent_decode(s)
  return (s:gsub('%%(%x%x)', function(h) return char(tonumber(h, 16)) end))
end

function M.cwd_from(value)
  local kind = type(value)
  if kind == 'string' then
    if sub(value, 1, 7) == 'file://' then
      local slash = value:find('/', 8, true)
      if slash == nil then return nil end
      return line(percent_decode(sub(value, slash)))
    elseif sub(value, 1, 1) == '/' then
      return line(value)
    end
    return nil
  elseif kind == 'table' or kind == 'userdata' then
    local ok, scheme = pcall(function() return value.scheme end)
    if ok and scheme ~= nil and scheme ~= 'file' then return nil end
    local ok_path, path = pcall(function() return value.file_path end)
    if ok_path and type(path) == 'string' and path ~= '' then return line(path) end
  end
  return nil
end

function M.blocks_from_zones(zones, text_of, limits)
  local blocks = M.array()
  if type(zones) ~= 'table' or (limits.blocks or 0) <= 0 then return blocks end
  local list = {}
  for _, zone in ipairs(zones) do
    if type(zone) == 'table' and type(zone.start_y) == 'number' then
      list[#list + 1] = { zone = zone, y = zone.start_y, x = tonumber(zone.start_x) or 0, n = #list }
    end
  end
  table.sort(list, function(a, b)
    if a.y ~= b.y then return a.y < b.y end
    if a.x ~= b.x then return a.x < b.x end
    return a.n < b.n
  end)

  local groups, current = {}, nil
  for _, entry in ipairs(list) do
    local kind = entry.zone.semantic_type
    if kind == 'Input' then
      current = { input = entry.zone, outputs = {}, closed = false, ended = false }
      groups[#groups + 1] = current
    elseif kind == 'Output' then
      if current and not current.ended then
        current.outputs[#current.outputs + 1] = entry.zone
        current.closed = true
      end
    elseif kind == 'Prompt' then
      if current then
        current.closed = true
        current.ended = true
      end
    end
  end

  local closed = {}
  for _, group in ipairs(groups) do
    if group.closed then closed[#closed + 1] = group end
  end
  for i = math.max(#closed - limits.blocks + 1, 1), #closed do
    local group = closed[i]
    local command = strip_end(M.clean(text_of(group.input), true))
    local texts = {}
    for _, zone in ipairs(group.outputs) do
      local text = text_of(zone)
      texts[#texts + 1] = type(text) == 'string' and text or ''
    end
    local output = strip_end(M.clean(table.concat(texts, '\n'), true))
    blocks[#blocks + 1] = {
      command = M.tail(command, 50, 4096),
      exit = M.null,
      output = M.tail(output, limits.output_lines, limits.output_bytes),
    }
  end
  return blocks
end

function M.context(args)
  local blocks = M.array(args.blocks)
  local ctx = {
    version = M.CONTEXT_VERSION,
    pane = args.pane,
    cwd = args.cwd or '',
    shell = args.shell,
    blocks = blocks,
  }
  if #blocks == 0 and type(args.screen) == 'string' and args.screen ~= '' then
    ctx.screen = args.screen
  end
  return ctx
end

function M.encode_context(ctx, max_bytes)
  max_bytes = max_bytes or M.LIMITS.total_bytes
  local text = M.json_encode(ctx, M.CONTEXT_KEYS)
  while #text >= max_bytes and #ctx.blocks > 0 do
    table.remove(ctx.blocks, 1)
    text = M.json_encode(ctx, M.CONTEXT_KEYS)
  end
  while #text >= max_bytes and type(ctx.screen) == 'string' and ctx.screen ~= '' do
    local screen = ctx.screen
    ctx.screen = nil
    local base = #M.json_encode(ctx, M.CONTEXT_KEYS)
    local room = max_bytes - base - 16
    local cost = (#text - base) / #screen
    local keep = math.min(floor(room / cost) - 1, #screen - 1)
    if room > 0 and keep > 0 then
      ctx.screen = M.tail(screen, nil, keep)
    end
    text = M.json_encode(ctx, M.CONTEXT_KEYS)
  end
  return text
end

function M.context_file_name(now, random_hex)
  return format('context-%d-%s.json', floor(now), random_hex)
end

function M.context_file_age(name, now)
  if type(name) ~= 'string' then return nil end
  local stamp = name:match('[^/\\]*$'):match('^context%-(%d+)%-%x+%.json$')
  if stamp == nil then return nil end
  return now - tonumber(stamp)
end

function M.is_stale_context_file(name, now)
  local age = M.context_file_age(name, now)
  return age ~= nil and age > M.LIMITS.stale_seconds
end

function M.question_text(text)
  local question = strip(M.clean(text, true))
  if #question > M.LIMITS.question_bytes then
    question = M.tail(question, nil, M.LIMITS.question_bytes)
  end
  return question
end

function M.context_command(path)
  return '/terminal-context ' .. line(path)
end

-- One text, written with one write: nothing can come between the context
-- command, the pasted question and the Enter that sends it.
function M.ask_bytes(question, context_path)
  local prefix = ''
  if context_path then prefix = M.context_command(context_path) .. '\r' end
  return prefix .. '\27[200~' .. M.question_text(question) .. '\27[201~\r'
end

---------------------------------------------------------------------------
-- The assistant program: versions, discovery, the session list, messages

function M.parse_version(text)
  if type(text) ~= 'string' then return nil end
  local major, minor, patch, rest = text:match('(%d+)%.(%d+)%.(%d+)([%w%.%-]*)')
  if major == nil then return nil end
  local version = { tonumber(major), tonumber(minor), tonumber(patch) }
  if sub(rest, 1, 1) == '-' and #rest > 1 then
    local pre = {}
    for part in (sub(rest, 2) .. '.'):gmatch('([^.]*)%.') do
      pre[#pre + 1] = part:match('^%d+$') and tonumber(part) or part
    end
    version.pre = pre
  end
  return version
end

local function compare_parts(a, b)
  local ta, tb = type(a), type(b)
  if ta == 'number' and tb == 'number' then
    if a == b then return 0 end
    return a < b and -1 or 1
  elseif ta == 'number' then
    return -1
  elseif tb == 'number' then
    return 1
  end
  if a == b then return 0 end
  return bytes_less(a, b) and -1 or 1
end

function M.compare_versions(a, b)
  a = type(a) == 'table' and a or M.parse_version(a)
  b = type(b) == 'table' and b or M.parse_version(b)
  if a == nil or b == nil then return nil end
  for i = 1, 3 do
    if a[i] ~= b[i] then return a[i] < b[i] and -1 or 1 end
  end
  if a.pre == nil and b.pre == nil then return 0 end
  if a.pre == nil then return 1 end
  if b.pre == nil then return -1 end
  for i = 1, math.max(#a.pre, #b.pre) do
    if a.pre[i] == nil then return -1 end
    if b.pre[i] == nil then return 1 end
    local c = compare_parts(a.pre[i], b.pre[i])
    if c ~= 0 then return c end
  end
  return 0
end

-- The one place that decides whether a program version knows terminals.
function M.cli_supports_terminal(version_text)
  local c = M.compare_versions(version_text, M.MIN_CLI_VERSION)
  if c == nil then return nil end
  return c >= 0
end

function M.cli_candidates(explicit, executable_dir, path, windows)
  if explicit ~= nil then return { explicit } end
  local name = windows and 'tondi.exe' or 'tondi'
  local sep = windows and '\\' or '/'
  local list = {}
  if type(executable_dir) == 'string' and executable_dir ~= '' then
    list[#list + 1] = executable_dir .. sep .. name
  end
  if type(path) == 'string' then
    local split = windows and ';' or ':'
    for entry in (path .. split):gmatch('([^' .. split .. ']*)' .. split) do
      if entry ~= '' then list[#list + 1] = entry .. sep .. name end
    end
  end
  return list
end

function M.is_session_id(id)
  return type(id) == 'string' and #id >= 1 and #id <= 128 and id:find('^[%w][%w%._:%-]*$') ~= nil
end

function M.session_choices(decoded)
  if type(decoded) ~= 'table' then return nil end
  local list = type(decoded.sessions) == 'table' and decoded.sessions or decoded
  local choices = {}
  for _, session in ipairs(list) do
    if type(session) == 'table' and M.is_session_id(session.id) then
      local title = M.one_line(type(session.title) == 'string' and session.title or '', 80)
      local pieces = { title ~= '' and title or session.id }
      if type(session.model) == 'string' then
        local model = M.one_line(session.model, 48)
        if model ~= '' then pieces[#pieces + 1] = model end
      end
      if type(session.root) == 'string' then
        local root = M.one_line(session.root, 64)
        if root ~= '' then pieces[#pieces + 1] = root end
      end
      choices[#choices + 1] = { id = session.id, label = table.concat(pieces, '  ·  ') }
    end
  end
  if #choices == 0 then return nil end
  return choices
end

M.messages = {
  cli_missing = 'The Tondrel CLI (tondi) was not found: not beside this terminal and not on PATH.\r\n'
    .. 'Install it with:\r\n\r\n  ' .. M.INSTALL_COMMAND .. '\r\n\r\n'
    .. 'or set its path: require("tondrel").apply(config, { cli = "/path/to/tondi" })',
  cli_missing_short = 'The Tondrel CLI (tondi) is still not found. Install it, or set the `cli` option.',
  cli_too_old = 'This Tondrel CLI is too old to work with the terminal: it is %s, and %s or newer is needed.\r\n'
    .. 'Update it with:  tondi update',
  private = 'This pane is private: nothing of it is passed on. The question was sent alone.',
  password = 'The pane is asking for a password: nothing of it is passed on. The question was sent alone.',
  remote = 'Tondrel works in local panes for now: this pane runs somewhere else.',
  write_failed = 'The terminal context could not be written (%s). The question was sent alone.',
  no_session_pane = 'There is no Tondrel pane in this tab.',
  private_on = 'This pane is now private: nothing of it is passed to Tondrel.',
  private_off = 'This pane is no longer private.',
}

return M

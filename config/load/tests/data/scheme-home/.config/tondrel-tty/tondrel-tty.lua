-- The script of the scheme-resolution fixture: schemes of its own, scheme
-- files in ~/schemes, and a colour laid over whatever scheme is chosen.
local corvane = require 'corvane'
local config = corvane.config_builder()
config.color_scheme_dirs = { corvane.home_dir .. '/schemes' }
config.color_schemes = {
  -- colors/Inline.toml is broken, but never read: this scheme owns the name.
  Inline = { foreground = '#0a0a0a', ansi = { 'black', 'red', 'green', 'yellow', 'blue', 'purple', 'teal', 'silver' } },
  -- Replaced by the files whose metadata name it.
  Harbour = { foreground = '#020202' },
}
config.color_scheme = 'Dusk'
config.colors = { cursor_bg = '#ff0000', indexed = { [17] = '#171717' } }
return config

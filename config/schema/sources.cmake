# The configuration record: its option table in five families, the checks of
# single options and across the domain lists, the values derived after
# loading (colour-scheme files among them), the width settings, the cached
# dynamic form, the built-in hyperlink rules, the defaults every child
# process gets, and the binding tables of a configuration.
list(APPEND CONFIG_SOURCES
  schema/binding-tables.cpp
  schema/checks.cpp
  schema/child-defaults.cpp
  schema/config.cpp
  schema/default-hyperlink-rules.cpp
  schema/derived-defaults.cpp
  schema/domain-checks.cpp
  schema/dynamic-form-cache.cpp
  schema/options-animation-selection.cpp
  schema/options-focus-limits.cpp
  schema/options-fonts-colours.cpp
  schema/options-keys-tab-bar.cpp
  schema/options-program-domains.cpp
  schema/scheme-files.cpp
  schema/unicode-width-settings.cpp
  schema/utf8-file.cpp)
list(APPEND CONFIG_DEPS bidi cell logging startup_env surface pty utf8)

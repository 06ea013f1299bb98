# The configuration record: its option table in five families, the checks of
# single options and across the domain lists, the width settings, the cached
# dynamic form, the built-in hyperlink rules, and the defaults every child
# process gets.
list(APPEND CONFIG_SOURCES
  schema/checks.cpp
  schema/child-defaults.cpp
  schema/config.cpp
  schema/default-hyperlink-rules.cpp
  schema/domain-checks.cpp
  schema/dynamic-form-cache.cpp
  schema/options-animation-selection.cpp
  schema/options-focus-limits.cpp
  schema/options-fonts-colours.cpp
  schema/options-keys-tab-bar.cpp
  schema/options-program-domains.cpp
  schema/unicode-width-settings.cpp)
list(APPEND CONFIG_DEPS bidi cell surface pty utf8)

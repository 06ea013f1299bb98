# The character selector: a modal listing emoji, named Unicode characters and nerd-font glyphs, filtered as the user types.
# The tables are made from Debian's unicode-data (scripts/install-deps) and
# the committed shortcode list when CMake configures, and embedded.
set(char_select_dir "${CMAKE_CURRENT_LIST_DIR}")
set(char_select_ucd /usr/share/unicode)
set(char_select_inputs
  "${char_select_dir}/make-char-tables.py"
  "${char_select_dir}/data/emoji-shortcodes.tsv"
  "${char_select_ucd}/UnicodeData.txt"
  "${char_select_ucd}/NameAliases.txt"
  "${char_select_ucd}/Jamo.txt"
  "${char_select_ucd}/emoji/emoji-test.txt")
foreach(input IN LISTS char_select_inputs)
  if(NOT EXISTS "${input}")
    message(FATAL_ERROR "gui: ${input} is missing; run scripts/install-deps")
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${char_select_inputs})
set(char_select_tables "${CMAKE_CURRENT_BINARY_DIR}/generated/char-select")
# -S: the standard library is all it uses, so installed site packages stay out.
execute_process(
  COMMAND python3 -S "${char_select_dir}/make-char-tables.py" "${char_select_ucd}"
          "${char_select_dir}/data/emoji-shortcodes.tsv" "${char_select_tables}"
  RESULT_VARIABLE char_select_made)
if(NOT char_select_made EQUAL 0)
  message(FATAL_ERROR "gui: making the character selector's tables failed")
endif()
tondrel_embed_files(gui_char_tables
  NAMESPACE gui::char_select FUNCTION embedded_char_tables
  HEADER gui/char-select/embedded-char-tables.h TYPE EmbeddedCharTable
  FILES "${char_select_tables}/unicode-names.tsv" "${char_select_tables}/emoji.tsv")
list(APPEND GUI_SOURCES
  char-select/char-tables.cpp
  char-select/char-select-entry.cpp
  char-select/char-selector.cpp
  $<TARGET_OBJECTS:gui_char_tables>)
list(APPEND GUI_DEPS vantile utf8)

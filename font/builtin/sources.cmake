# Built-in fonts: JetBrains Mono, Roboto and Noto Color Emoji from Debian's font packages and the symbols font, embedded at build time.
set(font_jetbrains_dir /usr/share/fonts/truetype/jetbrains-mono)
set(font_roboto_dir /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF)
set(FONT_BUILTIN_FILES)
foreach(style BoldItalic Bold ExtraBoldItalic ExtraBold ExtraLightItalic ExtraLight Italic
              LightItalic Light MediumItalic Medium Regular SemiBoldItalic SemiBold ThinItalic
              Thin)
  list(APPEND FONT_BUILTIN_FILES ${font_jetbrains_dir}/JetBrainsMono-${style}.ttf)
endforeach()
foreach(style Black BlackItalic Bold BoldItalic Italic Light LightItalic Medium MediumItalic
              Regular Thin ThinItalic)
  list(APPEND FONT_BUILTIN_FILES ${font_roboto_dir}/Roboto-${style}.ttf)
endforeach()
list(APPEND FONT_BUILTIN_FILES
  /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
  ${PROJECT_SOURCE_DIR}/font/data/PureNerdFont-Regular.ttf)

foreach(file IN LISTS FONT_BUILTIN_FILES)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "font: the built-in font ${file} is missing; run scripts/install-deps")
  endif()
endforeach()
tondrel_embed_files(font_builtin_files
  NAMESPACE font FUNCTION builtin_font_files
  HEADER font/builtin/builtin-font-file.h TYPE BuiltinFontFile
  FILES ${FONT_BUILTIN_FILES})

list(APPEND FONT_SOURCES builtin/builtin-fonts.cpp $<TARGET_OBJECTS:font_builtin_files>)

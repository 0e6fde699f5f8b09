# SPDX-License-Identifier: MIT
# Writes the two PCX pictures and the window icon as byte arrays into one C++
# source file.
function(embed name file out_var)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hex_len)
  math(EXPR size "${hex_len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
  set(${out_var} "extern const uint8_t ${name}[] = {\n${bytes}\n};\n" PARENT_SCOPE)
  set(${out_var}_size ${size} PARENT_SCOPE)
endfunction()

embed(PCX_Daten ${TITLE} title)
embed(Korvalin ${LOGO} logo)
embed(workbench_icon ${ICON} icon)
file(WRITE ${OUT} "// Generated from assets/pictures and the desktop icon; do not edit.\n"
  "#include \"pcx.h\"\n#include \"window_icon.h\"\n\n"
  "${title}const size_t PCX_Size = ${title_size};\n\n"
  "${logo}const size_t Korvalin_Size = ${logo_size};\n\n"
  "${icon}const size_t workbench_icon_size = ${icon_size};\n")

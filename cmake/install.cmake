# SPDX-License-Identifier: MIT
# Install rules for the whole system; debian/ splits what they install into
# the Debian packages. Kept in one place so that no module's CMakeLists needs
# to know about installing.
# Programs of modules that a partial checkout may lack are installed only
# if(TARGET ...).
include(GNUInstallDirs)

# The workbench and plclink load REVE.ZIV from the real directory of their own
# executable (they resolve /proc/self/exe), so the three live together in a
# private directory and bin/ holds symbolic links to the programs.
set(KORV_PRIVATE_DIR lib/fuzzy-workbench)
set(KORV_SAMPLE_DIR ${CMAKE_INSTALL_DATADIR}/korvalin)

# program -> where its executable goes ("bin" or "private"). ui-gallery, a
# developer's tool, stays in the build tree.
set(KORV_PROGRAMS
  fuzzy-workbench private   # may be absent from a partial checkout
  plclink         private
  tavinor         bin       # may be absent from a partial checkout
  fpl             bin
  plcsim          bin
  tavinor-cli     bin       # may be absent from a partial checkout
  fuzzy-archive   bin       # may be absent from a partial checkout
)

set(KORV_INSTALLED_PROGRAMS "")
while(KORV_PROGRAMS)
  list(POP_FRONT KORV_PROGRAMS program place)
  if(NOT TARGET ${program})
    continue()
  endif()
  list(APPEND KORV_INSTALLED_PROGRAMS ${program})
  if(place STREQUAL "private")
    install(TARGETS ${program} RUNTIME DESTINATION ${KORV_PRIVATE_DIR})
    # Relative, so the link holds under any prefix and inside the package.
    install(CODE "
      set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
      file(MAKE_DIRECTORY \"\${bin}\")
      file(CREATE_LINK \"../${KORV_PRIVATE_DIR}/${program}\" \"\${bin}/${program}\" SYMBOLIC)
      message(STATUS \"Installing: \${bin}/${program} -> ../${KORV_PRIVATE_DIR}/${program}\")")
  else()
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endwhile()

if(TARGET reve_ziv)
  install(TARGETS reve_ziv LIBRARY DESTINATION ${KORV_PRIVATE_DIR}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()

# Manual pages, compressed as Debian keeps them.
find_program(KORV_GZIP gzip REQUIRED)
set(KORV_MAN_PAGES "")
foreach(program IN LISTS KORV_INSTALLED_PROGRAMS)
  set(page ${PROJECT_SOURCE_DIR}/docs/man/${program}.1)
  if(NOT EXISTS ${page})
    message(WARNING "no manual page docs/man/${program}.1")
    continue()
  endif()
  set(packed ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${KORV_GZIP} -9nc ${page} > ${packed}
    DEPENDS ${page}
    VERBATIM)
  list(APPEND KORV_MAN_PAGES ${packed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${KORV_MAN_PAGES})
install(FILES ${KORV_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Desktop entries and icons for the two window programs.
foreach(program fuzzy-workbench tavinor)
  if(TARGET ${program})
    install(FILES assets/desktop/${program}.desktop
      DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES assets/desktop/icons/${program}.svg
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  endif()
endforeach()

# Sample files; the robot samples may be absent from a partial checkout.
foreach(dir projects controllers robots sceneries moves)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/assets/${dir})
    install(DIRECTORY assets/${dir} DESTINATION ${KORV_SAMPLE_DIR})
  endif()
endforeach()
if(EXISTS ${PROJECT_SOURCE_DIR}/assets/IOCARD.CFG)
  install(FILES assets/IOCARD.CFG DESTINATION ${KORV_SAMPLE_DIR})
endif()

# The same samples in the build tree's share/korvalin/, where a program run
# from build/bin (or a test from build/tests) finds them as an installed one
# finds its own.
set(korv_staged ${CMAKE_BINARY_DIR}/share/korvalin)
set(korv_stage_commands "")
set(korv_stage_inputs "")
foreach(dir projects controllers robots sceneries moves)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/assets/${dir})
    file(GLOB_RECURSE korv_dir_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/${dir}/*)
    list(APPEND korv_stage_inputs ${korv_dir_files})
    list(APPEND korv_stage_commands
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets/${dir} ${korv_staged}/${dir})
  endif()
endforeach()
if(EXISTS ${PROJECT_SOURCE_DIR}/assets/IOCARD.CFG)
  list(APPEND korv_stage_inputs ${PROJECT_SOURCE_DIR}/assets/IOCARD.CFG)
  list(APPEND korv_stage_commands
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/assets/IOCARD.CFG ${korv_staged}/IOCARD.CFG)
endif()
add_custom_command(OUTPUT ${korv_staged}/.staged
  ${korv_stage_commands}
  COMMAND ${CMAKE_COMMAND} -E touch ${korv_staged}/.staged
  DEPENDS ${korv_stage_inputs}
  VERBATIM)
add_custom_target(staged_samples ALL DEPENDS ${korv_staged}/.staged)

# Every program's --help against its manual page.
korv_test(man_pages_test SOURCES docs/man/tests/man_pages_test.cpp)

# Run by cpack between installing into its staging folder and making the package: Debian keeps a
# game's program in /usr/games, where the desktop entry and the manual page's section 6 expect it.
# The game finds its assets from its own folder (../share/belvora/assets), the same from games/.
file(GLOB_RECURSE staged_binaries LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/belvora")
foreach(binary ${staged_binaries})
  cmake_path(GET binary PARENT_PATH bin)
  cmake_path(GET bin PARENT_PATH prefix)
  file(MAKE_DIRECTORY ${prefix}/games)
  file(RENAME ${binary} ${prefix}/games/belvora)
  file(GLOB left "${bin}/*")
  if(NOT left)
    file(REMOVE_RECURSE ${bin})
  endif()
endforeach()
if(NOT staged_binaries)
  message(FATAL_ERROR "DebianGamesDir: no bin/belvora in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()

# Run by CPack on the staged tree before the Debian package is made of it: Debian keeps games'
# executables in /usr/games. The assets are found from there as from bin/ (both sit beside
# share/).
file(GLOB staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin"
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin")
foreach(bin IN LISTS staged)
  get_filename_component(usr ${bin} DIRECTORY)
  file(RENAME ${bin} ${usr}/games)
endforeach()
if(NOT staged)
  message(FATAL_ERROR "no usr/bin under ${CPACK_TEMPORARY_INSTALL_DIRECTORY} to move to usr/games")
endif()

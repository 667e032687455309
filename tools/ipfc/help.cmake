# pm_add_help(<target> SOURCE <source.ipf> OUTPUT <NAME.HLP> [DESTINATION <folder>] [NO_INSTALL])
#
# Compiles the help source of <target> with pmipfc whenever the source changes, into
# <folder>/<NAME.HLP> (by default the folder the programs are built into, where the help manager
# looks for a program's help library), and installs the library beside the programs unless
# NO_INSTALL is given. Called after <target> is defined, building <target> builds its help too.
# Include this file from any CMakeLists that calls the function.
include_guard(GLOBAL)

function(pm_add_help target)
  cmake_parse_arguments(HELP "NO_INSTALL" "SOURCE;OUTPUT;DESTINATION" "" ${ARGN})
  if(NOT HELP_SOURCE OR NOT HELP_OUTPUT OR HELP_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pm_add_help(${target} SOURCE <source.ipf> OUTPUT <NAME.HLP> "
                        "[DESTINATION <folder>] [NO_INSTALL])")
  endif()
  get_filename_component(source ${HELP_SOURCE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(HELP_DESTINATION)
    set(folder ${HELP_DESTINATION})
  elseif(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    set(folder ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  else()
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(output ${folder}/${HELP_OUTPUT})
  add_custom_command(OUTPUT ${output}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                     COMMAND $<TARGET_FILE:pmipfc> ${source} ${output}
                     DEPENDS pmipfc ${source}
                     COMMENT "Compiling help library ${HELP_OUTPUT}"
                     VERBATIM)
  add_custom_target(${target}_help ALL DEPENDS ${output})
  if(TARGET ${target})
    add_dependencies(${target} ${target}_help)
  endif()
  if(NOT HELP_NO_INSTALL)
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endfunction()

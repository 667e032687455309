# pm_install_package(<name> DESCRIPTION <text> LIBS <link flags...> [REQUIRES <names...>]
#                    [DEPENDENCIES <packages...>])
#
# Installs what a program outside the tree needs to find the library of export set <name>:
# <name>.pc for pkg-config (relocatable: its prefix is found from where the file lies) and,
# beside it, the CMake package <name> with the targets <name>::.... REQUIRES are packages of this
# tree that it builds on (a pkg-config module and a CMake package each, installed beside it);
# DEPENDENCIES are other CMake packages its targets name. The targets are put into the export
# set with install(TARGETS ... EXPORT <name>) before this is called.
include_guard(GLOBAL)
include(CMakePackageConfigHelpers)

function(pm_install_package name)
  cmake_parse_arguments(P "" "DESCRIPTION" "LIBS;REQUIRES;DEPENDENCIES" ${ARGN})
  if(NOT P_DESCRIPTION OR NOT P_LIBS OR P_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pm_install_package(${name} DESCRIPTION <text> LIBS <flags...> "
                        "[REQUIRES <modules...>] [DEPENDENCIES <packages...>])")
  endif()
  set(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  set(cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/package)

  file(RELATIVE_PATH up /prefix/${pcdir} /prefix)
  string(REGEX REPLACE "/$" "" up "${up}")
  string(REPLACE ";" " " libs "${P_LIBS}")
  string(REPLACE ";" " " requires "${P_REQUIRES}")
  file(WRITE ${out}/${name}.pc
       "prefix=\${pcfiledir}/${up}\n"
       "includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}\n"
       "libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}\n"
       "\n"
       "Name: ${name}\n"
       "Description: ${P_DESCRIPTION}\n"
       "Version: ${PROJECT_VERSION}\n"
       "Requires: ${requires}\n"
       "Cflags: -I\${includedir}\n"
       "Libs: -L\${libdir} ${libs}\n")

  set(config "include(CMakeFindDependencyMacro)\n")
  foreach(dependency IN LISTS P_DEPENDENCIES)
    string(APPEND config "find_dependency(${dependency})\n")
  endforeach()
  foreach(required IN LISTS P_REQUIRES)
    string(APPEND config "find_dependency(${required} HINTS \"\${CMAKE_CURRENT_LIST_DIR}/..\")\n")
  endforeach()
  string(APPEND config "include(\"\${CMAKE_CURRENT_LIST_DIR}/${name}Targets.cmake\")\n")
  file(WRITE ${out}/${name}Config.cmake "${config}")
  write_basic_package_version_file(${out}/${name}ConfigVersion.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)

  install(FILES ${out}/${name}.pc DESTINATION ${pcdir})
  install(FILES ${out}/${name}Config.cmake ${out}/${name}ConfigVersion.cmake
          DESTINATION ${cmakedir})
  install(EXPORT ${name} NAMESPACE ${name}:: FILE ${name}Targets.cmake DESTINATION ${cmakedir})
endfunction()

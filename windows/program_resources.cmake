# morvane_windows_resources(TARGET DESCRIPTION [ICON file.ico]): gives a Windows program
# its version resource, its manifest and, where named, its icon (windows/program.rc.in).
# DESCRIPTION is what Explorer and the Task Manager call the program: a short name.
function(morvane_windows_resources target description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "ICON" "")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(MORVANE_RC_NAME ${target})
  set(MORVANE_RC_DESCRIPTION "${description}")
  # Windows' versions have four numbers.
  set(MORVANE_RC_VERSION_DOTTED ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  string(REPLACE . , MORVANE_RC_VERSION ${MORVANE_RC_VERSION_DOTTED})
  set(MORVANE_RC_MANIFEST ${dir}/${target}.manifest)
  set(MORVANE_RC_ICON)
  if(arg_ICON)
    set(MORVANE_RC_ICON "1 ICON \"${arg_ICON}\"")
  endif()
  set(templates ${PROJECT_SOURCE_DIR}/windows)
  configure_file(${templates}/program.manifest.in ${MORVANE_RC_MANIFEST} @ONLY)
  configure_file(${templates}/program.rc.in ${dir}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/${target}.rc)
  # windres does not know that the resources include the manifest and the icon.
  set_property(SOURCE ${dir}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
    ${MORVANE_RC_MANIFEST} ${arg_ICON})
endfunction()

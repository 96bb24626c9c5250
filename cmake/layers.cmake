# Each layer's target shows its headers, as "FOLDER/name.h", to itself and to the targets
# that link it, and to no other: a header of a layer that a target does not link is not
# found, so a forbidden include fails to build. Each target's include directory holds a
# link to its own folder only.

# morvane_layer_headers(TARGET FOLDER): FOLDER (relative to the source tree) as TARGET's.
function(morvane_layer_headers target folder)
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  set(link ${root}/${folder})
  if(NOT IS_SYMLINK ${link})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

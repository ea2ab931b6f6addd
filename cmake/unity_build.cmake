# Unity builds (ORVELLE_UNITY_BUILD, on by default): each target compiles its
# sources in batches, one translation unit a batch, so the C++ library and
# the toolkits' headers are read once a batch rather than once a file: about
# a third of the processor time of a build.
#
# A file compiles apart (SKIP_UNITY_BUILD_INCLUSION) when sharing a unit
# breaks it or its neighbours:
# - it includes the X11 headers, whose macros (None, Status, Bool, Success…)
#   would rewrite the files after it in its batch; found by its includes;
# - it defines a file-local name that another file of its target defines
#   too: listed in cmake/unity_apart.txt, one path a line from the project
#   root. Add a file there when a unity build reports a redefinition.
option(ORVELLE_UNITY_BUILD "Compile each target's sources in batches" ON)
set(ORVELLE_UNITY_BATCH_SIZE 16 CACHE STRING "Sources a unity batch holds")
if(ORVELLE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ORVELLE_UNITY_BATCH_SIZE})
endif()

# Every folder of the build below |dir|, |dir| included, into |out|.
function(_orvelle_build_folders dir out)
  set(folders ${dir})
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _orvelle_build_folders(${sub} sub_folders)
    list(APPEND folders ${sub_folders})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Marks the files that compile apart, in every folder whose targets may
# name them. Called once every folder has been added.
function(orvelle_keep_apart_in_unity_builds)
  if(NOT ORVELLE_UNITY_BUILD)
    return()
  endif()
  _orvelle_build_folders(${PROJECT_SOURCE_DIR} folders)
  set(apart)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/cmake/unity_apart.txt)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/unity_apart.txt listed REGEX "^[^#]")
  foreach(file ${listed})
    list(APPEND apart ${PROJECT_SOURCE_DIR}/${file})
  endforeach()
  # Every target's sources, each read once, though several targets
  # compile some of them (the test utilities).
  set(all_sources)
  foreach(folder ${folders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      if(NOT sources)
        continue()
      endif()
      foreach(source ${sources})
        if(NOT source MATCHES "\\.cc$")
          continue()
        endif()
        if(NOT IS_ABSOLUTE ${source})
          set(source ${source_dir}/${source})
        endif()
        list(APPEND all_sources ${source})
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES all_sources)
  foreach(source ${all_sources})
    file(STRINGS ${source} x_includes REGEX "^#include <(X11/|gdk/gdkx|xcb/|GL/glx|EGL/)|window_cursor\\.h|x11_root_child\\.h")
    if(x_includes)
      list(APPEND apart ${source})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES apart)
  set_source_files_properties(${apart} DIRECTORY ${folders} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

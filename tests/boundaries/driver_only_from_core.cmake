# Only the acquisition core talks to the driver: no source of the viewer outside viewer/core includes
# the driver binder (core/cardlink_binder.h) or the driver's own header (cardlink.h).
#   cmake -DVIEWER_DIR=<source>/viewer -P driver_only_from_core.cmake
# Fails naming every file that does. The core's own includes are counted too: a search that finds none
# there is a broken search, and fails rather than passing on nothing.
if(NOT VIEWER_DIR OR NOT IS_DIRECTORY "${VIEWER_DIR}")
  message(FATAL_ERROR "VIEWER_DIR is not a folder: '${VIEWER_DIR}'")
endif()

set(include_of_driver "^[ \t]*#[ \t]*include[ \t]*[<\"]([^\">]*/)?(cardlink_binder|cardlink)\\.h[\">]")
file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE "${VIEWER_DIR}"
  "${VIEWER_DIR}/*.h" "${VIEWER_DIR}/*.hpp" "${VIEWER_DIR}/*.cpp" "${VIEWER_DIR}/*.cc" "${VIEWER_DIR}/*.def")

set(in_core 0)
set(outside "")
foreach(source IN LISTS sources)
  file(STRINGS "${VIEWER_DIR}/${source}" lines REGEX "${include_of_driver}")
  if(NOT lines)
    continue()
  endif()
  if(source MATCHES "^core/")
    math(EXPR in_core "${in_core} + 1")
  else()
    foreach(line IN LISTS lines)
      string(APPEND outside "  viewer/${source}: ${line}\n")
    endforeach()
  endif()
endforeach()

if(in_core EQUAL 0)
  message(FATAL_ERROR "No source of viewer/core includes the driver binder: the search is broken")
endif()
if(outside)
  message(FATAL_ERROR "Only viewer/core may include the driver binder or the driver's header:\n${outside}")
endif()
message(STATUS "The driver is included by ${in_core} sources, all in viewer/core")

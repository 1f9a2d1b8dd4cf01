# tellarc_add_subdirs(a b c): adds each listed folder that holds a CMakeLists.txt.
function(tellarc_add_subdirs)
  foreach(d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()

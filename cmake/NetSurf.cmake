# The HTML engine of the HTML view's helper program, built from Debian's netsurf source package (unpacked by
# tools/setup-machine.sh) by tools/build-netsurf.sh, once per toolchain, source version and recipe, into a
# folder beside the source cache: <cache>/netsurf-<version>-<recipe>-<triplet>, the recipe a digest of the
# build script and its support files, so that a changed recipe builds anew. A build of the suite only links it.
# ov_netsurf(<var>) sets <var> to that folder, building the engine first when it is not there yet.
include(${CMAKE_SOURCE_DIR}/cmake/SourceCache.cmake)

function(ov_netsurf var)
  ov_source_package(NETSURF netsurf)
  string(REGEX REPLACE "g\\+\\+(-posix)?$" "" prefix ${CMAKE_CXX_COMPILER})
  get_filename_component(triplet ${prefix} NAME)
  string(REGEX REPLACE "-$" "" triplet ${triplet})
  get_filename_component(cache ${OV_SOURCE_CACHE} DIRECTORY)
  file(GLOB_RECURSE support ${CMAKE_SOURCE_DIR}/tools/netsurf/*)
  list(SORT support)
  set(recipe "")
  foreach(f ${CMAKE_SOURCE_DIR}/tools/build-netsurf.sh ${support})
    file(SHA256 ${f} digest)
    string(APPEND recipe ${digest})
  endforeach()
  string(SHA256 recipe "${recipe}")
  string(SUBSTRING ${recipe} 0 10 recipe)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/build-netsurf.sh ${support})
  set(dir ${cache}/netsurf-${NETSURF_VERSION}-${recipe}-${triplet})
  if(NOT EXISTS ${dir}/lib/libnscore.a)
    message(STATUS "Building the HTML engine (netsurf ${NETSURF_VERSION}) for ${triplet} into ${dir}")
    execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/tools/build-netsurf.sh ${triplet} ${dir}
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "The HTML engine could not be built (tools/build-netsurf.sh ${triplet} ${dir})")
    endif()
  endif()
  set(${var} ${dir} PARENT_SCOPE)
  set(${var}_VERSION ${NETSURF_VERSION} PARENT_SCOPE)
endfunction()

# Debian source packages unpacked by tools/setup-machine.sh into a cache outside the checkout, one folder per
# package and version (<package>_<version>). ov_source_package(<var> <package>) sets <var> to the folder of
# the newest version there and <var>_VERSION to its version.
set(OV_SOURCE_CACHE "$ENV{HOME}/.cache/orvan/sources" CACHE PATH "Unpacked Debian source packages (tools/setup-machine.sh)")
if(DEFINED ENV{OV_SOURCE_CACHE})
  set(OV_SOURCE_CACHE "$ENV{OV_SOURCE_CACHE}" CACHE PATH "" FORCE)
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(OV_SOURCE_CACHE "$ENV{XDG_CACHE_HOME}/orvan/sources" CACHE PATH "" FORCE)
endif()

function(ov_source_package var package)
  file(GLOB found LIST_DIRECTORIES true "${OV_SOURCE_CACHE}/${package}_*")
  if(NOT found)
    message(FATAL_ERROR "The source package ${package} is not in ${OV_SOURCE_CACHE}: run tools/setup-machine.sh")
  endif()
  list(SORT found COMPARE NATURAL ORDER DESCENDING)
  list(GET found 0 dir)
  get_filename_component(name ${dir} NAME)
  string(REPLACE "${package}_" "" version ${name})
  set(${var} ${dir} PARENT_SCOPE)
  set(${var}_VERSION ${version} PARENT_SCOPE)
endfunction()

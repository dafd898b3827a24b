# Writes the import header of a library from its .def: the library's file name and the ordinal of each export,
# for callers that bind the library at run time (compat/win/OrdinalImport.h).
#   cmake -DDEF=module.def -DOUT=<library>Imports.h -P OrdinalImports.cmake
file(STRINGS ${DEF} lines)
set(library "")
set(exports "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ";.*$" "" line "${line}")
  if(line MATCHES "^[ \t]*LIBRARY[ \t]+\"?([A-Za-z0-9_.]+)\"?")
    set(library ${CMAKE_MATCH_1})
  elseif(line MATCHES "^[ \t]*([A-Za-z_][A-Za-z0-9_]*)([ \t]*=[ \t]*[A-Za-z_][A-Za-z0-9_@]*)?[ \t]*@[ \t]*([0-9]+)")
    string(APPEND exports "inline constexpr ovw::Ordinal ${CMAKE_MATCH_1}{${CMAKE_MATCH_3}, \"${CMAKE_MATCH_1}\"};\n")
  endif()
endforeach()
if(NOT library)
  message(FATAL_ERROR "${DEF} names no LIBRARY")
endif()
string(REGEX REPLACE "\\.[Dd][Ll][Ll]$" "" base ${library})
string(TOLOWER ${base} namespace)
string(MAKE_C_IDENTIFIER ${namespace} namespace)
get_filename_component(defName ${DEF} NAME)
set(text "// Made by the build from ${defName}: the ordinals a caller binds ${base}.dll by. Edits here are lost.
#pragma once

#include \"compat/win/OrdinalImport.h\"

namespace ovimport::${namespace} {

inline constexpr wchar_t kFile[] = L\"${base}.dll\";

${exports}
}  // namespace ovimport::${namespace}
")
# Written only when it changes, so that its includers are not compiled again for nothing.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUT} "${text}")

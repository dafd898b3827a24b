# The Win32 door check. A few of the system's calls are made in one place only, compat/win, where each has its
# helper: binding a library's exports (OrdinalImport.h), settings files (ProfileFile), window procedures put in
# front of a window's own (Subclass.h), window classes (WindowClass) and the file chooser (FileChooser). A raw
# call of one of them anywhere else stops the configuration, naming its file and line, unless the tree's list
# of exceptions lets that file make it, each exception with its reason.
#
#   ov_check_win_door(<root> <result variable>)  sets the variable to the list of faults, empty when there are none
#   cmake -DROOT=<tree> -P cmake/CheckWinDoor.cmake   checks a tree whose table is <tree>/cmake/WinDoor.cmake
#
# The table of a tree sets OV_DOOR (the folder that may make the calls), OV_DOOR_SKIP (top folders never walked:
# build output, documents, data, these checks' own small trees) and OV_DOOR_EXCEPTIONS, three items an
# exception: the files (a pattern: * within a folder name, ** across folders), the calls it allows (their kinds
# below, separated by blanks) and why.

include(${CMAKE_CURRENT_LIST_DIR}/TreeChecks.cmake)

cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

# The kinds of raw call, each with the pattern that finds it and the helper to use instead. A call of the window
# procedure kind is SetWindowLong or SetWindowLongPtr with GWLP_WNDPROC (GWL_WNDPROC) in the same statement.
set(OV_DOOR_KINDS GetProcAddress PrivateProfile WindowProcedure RegisterClass FileChooser)
# The second group of each pattern is the function's name.
set(ov_door_pattern_GetProcAddress "(^|[^A-Za-z0-9_])(GetProcAddress)[ \t]*\\(")
set(ov_door_pattern_PrivateProfile "(^|[^A-Za-z0-9_])((Get|Write)PrivateProfile[A-Za-z]*)[ \t]*\\(")
set(ov_door_pattern_WindowProcedure "(^|[^A-Za-z0-9_])(SetWindowLong(Ptr)?[AW]?)[ \t]*\\(")
set(ov_door_pattern_RegisterClass "(^|[^A-Za-z0-9_])(RegisterClass(Ex)?[AW]?)[ \t]*\\(")
set(ov_door_pattern_FileChooser "(^|[^A-Za-z0-9_])(Get(Open|Save)FileName[AW]?)[ \t]*\\(")
set(ov_door_use_GetProcAddress "bind it through compat/win/OrdinalImport.h")
set(ov_door_use_PrivateProfile "read and write the file through ovw::ProfileFile")
set(ov_door_use_WindowProcedure "put a filter in front through ovw::Subclass (compat/win/Subclass.h)")
set(ov_door_use_RegisterClass "register it through ovw::RegisterWindowClass (compat/win/WindowClass.h)")
set(ov_door_use_FileChooser "ask through ovw::ChooseOpenFile or ovw::ChooseSaveFile (compat/win/FileChooser.h)")

# A pattern of the table (* within a folder name, ** across folders) as a regular expression.
function(ov_door_glob_regex glob out)
  string(REGEX REPLACE "([.+?^$()|{}\\\\])" "\\\\\\1" re "${glob}")
  string(REPLACE "**/" "<folders>" re "${re}")
  string(REPLACE "**" "<anything>" re "${re}")
  string(REPLACE "*" "[^/]*" re "${re}")
  string(REPLACE "<folders>" "(.*/)?" re "${re}")
  string(REPLACE "<anything>" ".*" re "${re}")
  set(${out} "^${re}$" PARENT_SCOPE)
endfunction()

function(ov_check_win_door root out)
  set(faults "")
  # The exceptions as (regular expression, kinds) pairs.
  list(LENGTH OV_DOOR_EXCEPTIONS n)
  math(EXPR rest "${n} % 3")
  if(NOT rest EQUAL 0)
    set(${out} "the door's exceptions are not in threes (files, calls, why)" PARENT_SCOPE)
    return()
  endif()
  set(exceptions 0)
  if(n GREATER 0)
    math(EXPR last "${n} - 1")
    foreach(i RANGE 0 ${last} 3)
      math(EXPR k "${i} + 1")
      math(EXPR w "${i} + 2")
      list(GET OV_DOOR_EXCEPTIONS ${i} glob)
      list(GET OV_DOOR_EXCEPTIONS ${k} kinds)
      list(GET OV_DOOR_EXCEPTIONS ${w} why)
      string(REGEX REPLACE "[ \t\n]+" ";" kinds "${kinds}")
      foreach(kind IN LISTS kinds)
        if(NOT kind STREQUAL "" AND NOT kind IN_LIST OV_DOOR_KINDS)
          list(APPEND faults "the door's exception for ${glob} names ${kind}, which is no kind of call the check knows")
        endif()
      endforeach()
      if(why STREQUAL "")
        list(APPEND faults "the door's exception for ${glob} says no why")
      endif()
      ov_door_glob_regex("${glob}" re)
      set(exception_re_${exceptions} "${re}")
      set(exception_kinds_${exceptions} "${kinds}")
      math(EXPR exceptions "${exceptions} + 1")
    endforeach()
  endif()

  ov_tree_sources("${root}" "${OV_DOOR_SKIP}" sources)
  list(SORT sources)
  foreach(f IN LISTS sources)
    string(FIND "${f}" "${OV_DOOR}/" at)
    if(at EQUAL 0)
      continue()
    endif()
    file(READ "${root}/${f}" text)
    # Most files name none of the calls: they are passed over at one look.
    if(NOT text MATCHES "GetProcAddress|PrivateProfile|_WNDPROC|RegisterClass|FileName")
      continue()
    endif()
    # The kinds this file may call.
    set(allowed "")
    if(exceptions GREATER 0)
      math(EXPR last "${exceptions} - 1")
      foreach(i RANGE 0 ${last})
        if(f MATCHES "${exception_re_${i}}")
          list(APPEND allowed ${exception_kinds_${i}})
        endif()
      endforeach()
    endif()
    # One list item a line: what a CMake list would take apart or join is masked first.
    string(REPLACE "\\" "<bs>" text "${text}")
    string(REPLACE ";" "<sc>" text "${text}")
    string(REPLACE "[" "<lb>" text "${text}")
    string(REPLACE "]" "<rb>" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    set(statement "")
    set(statement_lines 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      # what a line comment says is not a call
      string(REGEX REPLACE "//.*$" "" code "${line}")
      if(NOT statement STREQUAL "")
        string(APPEND statement " ${code}")
        math(EXPR statement_lines "${statement_lines} + 1")
      endif()
      foreach(kind IN LISTS OV_DOOR_KINDS)
        if(kind IN_LIST allowed OR NOT code MATCHES "${ov_door_pattern_${kind}}")
          continue()
        endif()
        set(call "${CMAKE_MATCH_2}")
        if(kind STREQUAL "WindowProcedure")
          # the statement is read on to its end for the index
          set(statement_call "${call}")
          set(statement "${code}")
          set(statement_line ${number})
          set(statement_lines 1)
        else()
          list(APPEND faults "${f}:${number}: ${call} outside ${OV_DOOR}: ${ov_door_use_${kind}}")
        endif()
      endforeach()
      # a statement ends at its semicolon (or the brace of an if), and is not read on past a few lines
      if(NOT statement STREQUAL "" AND (statement MATCHES "<sc>|{" OR statement_lines GREATER 5))
        if(statement MATCHES "GWLP?_WNDPROC")
          list(APPEND faults "${f}:${statement_line}: ${statement_call} of a window procedure outside ${OV_DOOR}: ${ov_door_use_WindowProcedure}")
        endif()
        set(statement "")
      endif()
    endforeach()
  endforeach()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()

cmake_policy(POP)

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED ROOT)
  cmake_policy(VERSION 3.25)
  include("${ROOT}/cmake/WinDoor.cmake")
  ov_check_win_door("${ROOT}" faults)
  ov_stop_on_faults("${faults}" "Raw Win32 calls outside the door")
  message(STATUS "Every raw Win32 call of the door's kinds goes through ${OV_DOOR}")
endif()

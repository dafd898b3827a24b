# What the configure-time checks of the tree (CheckLayers.cmake, CheckWinDoor.cmake) share.
#
#   ov_tree_sources(<root> <skip list> <result variable>)  the C and C++ sources, headers and resource scripts
#       below the tree's top folders, but for the folders named in the skip list and hidden ones (.git ...), as
#       paths from the top of the tree
#   ov_stop_on_faults(<faults> <heading>)  stops the configuration (or the script) with the heading and one
#       fault a line, when there are any

cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

function(ov_tree_sources root skip out)
  file(GLOB tops RELATIVE "${root}" LIST_DIRECTORIES true "${root}/*")
  set(globs "")
  foreach(top IN LISTS tops)
    if(IS_DIRECTORY "${root}/${top}" AND NOT top IN_LIST skip AND NOT top MATCHES "^\\.")
      foreach(ext h hpp inc c cpp rc)
        list(APPEND globs "${root}/${top}/*.${ext}")
      endforeach()
    endif()
  endforeach()
  set(sources "")
  if(globs)
    file(GLOB_RECURSE sources RELATIVE "${root}" LIST_DIRECTORIES false ${globs})
  endif()
  set(${out} "${sources}" PARENT_SCOPE)
endfunction()

function(ov_stop_on_faults faults heading)
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "${heading}:\n  ${text}")
  endif()
endfunction()

cmake_policy(POP)

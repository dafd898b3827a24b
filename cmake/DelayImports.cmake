# Writes a 64-bit import library that loads its DLL at the first call of one of its functions rather than when the
# program starts: every function of the toolchain's import library LIB, through the delay-load helper of the
# runtime. A program linked with it starts without mapping and starting that DLL.
#   cmake -DNM=... -DDLLTOOL=... -DLIB=libname.a -DDLL=name.dll -DOUT=libname.a -P DelayImports.cmake
execute_process(COMMAND ${NM} ${LIB} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot read the symbols of ${LIB}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ T [^\n]+" functions "${symbols}")
set(out "LIBRARY ${DLL}\nEXPORTS\n")
foreach(line IN LISTS functions)
  string(REGEX REPLACE "^[0-9a-f]+ T " "" name "${line}")
  string(APPEND out "    ${name}\n")
endforeach()
file(WRITE ${OUT}.def "${out}")
execute_process(COMMAND ${DLLTOOL} -d ${OUT}.def -D ${DLL} -y ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dlltool failed for ${DLL}")
endif()

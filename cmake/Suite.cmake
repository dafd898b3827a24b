# Build conventions shared by every module of the suite.
include(CTest)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# What every build generates its tables with: python3 runs the generators of tools/, and Unicode's character
# database (OV_UNICODE_FOLDER) gives the normalisation, Arabic-form and character-information tables.
find_program(OV_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT OV_PYTHON3)
  message(FATAL_ERROR "python3 not found: install Debian's python3 (tools/setup-machine.sh)")
endif()
find_path(OV_UNICODE_FOLDER UnicodeData.txt PATHS /usr/share/unicode /usr/share/unicode-data
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT OV_UNICODE_FOLDER)
  message(FATAL_ERROR "UnicodeData.txt not found: install Debian's unicode-data (tools/setup-machine.sh)")
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# How long ctest lets any one test run: a bound for a hang, far above what the slowest test needs on a busy
# two-core machine, so that a slow machine is never taken for a hung test. The waits inside a test have bounds
# of their own, scaled by the run's OV_TIME_SCALE (testing/time/TimeBounds.h), which end a stuck test sooner.
set(OV_TEST_TIMEOUT 1500 CACHE STRING "ctest's bound on one test, in seconds")

set(OV_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, built with the suite's own flags")

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(OV_WINDOWS ON)
  set(OV_HOST OFF)
  # Both builds run their tests under Wine, the 32-bit one through Wine's 32-bit loader (Debian's wine32) in a
  # 64-bit prefix of its own. Their labels (win64, win32) tell their tests apart, whose names are the same.
  set(OV_RUN_TESTS ON)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(OV_WINE_LABEL win64)
  else()
    set(OV_WINE_LABEL win32)
  endif()
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
  add_compile_options(-Wall -Wextra -Wshadow)
  # Self-contained binaries: no compiler runtime DLLs to ship beside them.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # Sections laid out on page boundaries in the file, as the system pages them: Wine then maps a program or a
  # library where it lies instead of reading the whole file, debug information included, at every start.
  add_link_options(-Wl,--file-alignment,4096)
  set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")
  enable_language(RC)
  set(OV_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  if(OV_RUN_TESTS)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/testing/winrun --prefix ${OV_WINE_PREFIX})
    # ctest's resource file (run-tests.sh hands it over): one "wine" resource per slot of testing/winrun.
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/testing/winrun --slots OUTPUT_VARIABLE OV_WINE_SLOTS
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(ids "")
    foreach(i RANGE 1 ${OV_WINE_SLOTS})
      math(EXPR id "${i} - 1")
      list(APPEND ids "{\"id\":\"${id}\",\"slots\":1}")
    endforeach()
    list(JOIN ids "," ids)
    file(WRITE ${CMAKE_BINARY_DIR}/wine-slots.json
         "{\"version\":{\"major\":1,\"minor\":0},\"local\":[{\"wine\":[${ids}]}]}\n")
  endif()
else()
  set(OV_WINDOWS OFF)
  set(OV_HOST ON)
  set(OV_RUN_TESTS ON)
  # OV_SANITIZE=OFF builds the host for timings: optimised, without the sanitizers (tools/build-all.sh hostfast).
  option(OV_SANITIZE "Host build under AddressSanitizer and UBSan" ON)
  add_compile_options(-Wall -Wextra -Wshadow -g -fno-omit-frame-pointer)
  if(OV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND OV_SANITIZE)
    set(OV_FUZZ ON)
  else()
    set(OV_FUZZ OFF)
  endif()
endif()

# zlib, for the modules that read or write deflated data: the cross toolchain's static library for Windows,
# the system's for the host.
add_library(ovzlib INTERFACE)
if(OV_WINDOWS)
  target_link_libraries(ovzlib INTERFACE ${CMAKE_FIND_ROOT_PATH}/lib/libz.a)
else()
  find_package(ZLIB REQUIRED)
  target_link_libraries(ovzlib INTERFACE ZLIB::ZLIB)
endif()

set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
if(OV_RUN_TESTS OR OV_HOST)
  add_subdirectory(${OV_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# A Windows DLL of the suite: no "lib" prefix; exports come from the module's .def with fixed ordinals,
# and --kill-at keeps 32-bit stdcall decoration out of the exported names.
function(ov_add_dll name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  target_link_options(${name} PRIVATE -Wl,--kill-at -Wl,--enable-stdcall-fixup)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(def "")
    foreach(src IN ITEMS ${ARGN})
      if(src MATCHES "\\.def$")
        get_filename_component(def ${src} ABSOLUTE)
      endif()
    endforeach()
    string(REGEX REPLACE "g\\+\\+-posix$|g\\+\\+$" "" prefix ${CMAKE_CXX_COMPILER})
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DNM=${prefix}nm -DDLLTOOL=${prefix}dlltool -DDEF=${def}
              -DDLL=$<TARGET_FILE:${name}> -DOUT=$<TARGET_LINKER_FILE:${name}>
              -P ${CMAKE_SOURCE_DIR}/cmake/MakeImportLib.cmake
      VERBATIM)
  endif()
  foreach(src IN ITEMS ${ARGN})
    if(src MATCHES "\\.def$")
      ov_ordinal_imports(${name} ${src})
    endif()
  endforeach()
endfunction()

# ov_delay_load(<target> <dll names...>): the system DLLs named (comctl32 for comctl32.dll) are loaded at the
# first call of one of their functions, not when <target> starts: the target finds their delay-load import
# libraries before the toolchain's own.
# The 32-bit build keeps its imports as they are: there the toolchain's delay-load thunks jumped to address 0
# at their first call under Wine.
function(ov_delay_load target)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    return()
  endif()
  string(REGEX REPLACE "g\\+\\+-posix$|g\\+\\+$" "" prefix ${CMAKE_CXX_COMPILER})
  set(dir ${CMAKE_BINARY_DIR}/delayimports)
  file(MAKE_DIRECTORY ${dir})
  foreach(dll IN LISTS ARGN)
    set(out ${dir}/lib${dll}.a)
    set(lib ${CMAKE_FIND_ROOT_PATH}/lib/lib${dll}.a)
    if(NOT EXISTS ${out} OR ${lib} IS_NEWER_THAN ${out})
      execute_process(COMMAND ${CMAKE_COMMAND} -DNM=${prefix}nm -DDLLTOOL=${prefix}dlltool -DLIB=${lib}
                              -DDLL=${dll}.dll -DOUT=${out} -P ${CMAKE_SOURCE_DIR}/cmake/DelayImports.cmake
                      RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot write the delay-load import library of ${dll}")
      endif()
    endif()
  endforeach()
  target_link_directories(${target} BEFORE PRIVATE ${dir})
endfunction()

# ov_ordinal_imports(<name> <def>): the header <name>Imports.h that the build writes from the .def, with the
# ordinal of each export (compat/win/OrdinalImport.h), for the callers that bind the library at run time: they
# link the interface target <name>_imports and include "<name>Imports.h".
set(OV_IMPORTS_DIR ${CMAKE_BINARY_DIR}/imports)
function(ov_ordinal_imports name def)
  get_filename_component(def ${def} ABSOLUTE)
  set(out ${OV_IMPORTS_DIR}/${name}Imports.h)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DDEF=${def} -DOUT=${out} -P ${CMAKE_SOURCE_DIR}/cmake/OrdinalImports.cmake
    DEPENDS ${def} ${CMAKE_SOURCE_DIR}/cmake/OrdinalImports.cmake
    COMMENT "Writing ${name}Imports.h" VERBATIM)
  add_custom_target(${name}_imports_header DEPENDS ${out})
  add_library(${name}_imports INTERFACE)
  target_include_directories(${name}_imports INTERFACE ${OV_IMPORTS_DIR})
  # The header is there before any includer is compiled.
  add_dependencies(${name}_imports ${name}_imports_header)
endfunction()

# A program that exports procedures by name from its .def, undecorated in the 32-bit build too. The procedures
# named after KEEP (window or dialog procedures: four arguments) are called by nothing in the program itself, so
# the linker is told to take them from their libraries all the same.
function(ov_export_procedures target def)
  cmake_parse_arguments(arg "" "" "KEEP" ${ARGN})
  target_link_options(${target} PRIVATE -Wl,--kill-at -Wl,--enable-stdcall-fixup ${def})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${def})
  foreach(proc IN LISTS arg_KEEP)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      target_link_options(${target} PRIVATE "-Wl,--undefined=_${proc}@16")
    else()
      target_link_options(${target} PRIVATE "-Wl,--undefined=${proc}")
    endif()
  endforeach()
endfunction()

# A GoogleTest executable: ov_add_test(<name> <sources...> [LIBS <libraries...>] [DEPENDS <targets...>]).
# Tests of one module share a program where they can, since every process under Wine costs about a second.
# LIBS are linked to it; DEPENDS name what it loads or starts at run time (libraries, programs, the data
# folder, another test that leaves it files), so that building the test alone builds all it needs.
# Windows tests get the shared window-test helpers; host tests run under the sanitizers.
function(ov_add_test name)
  if(NOT (OV_RUN_TESTS OR OV_HOST))
    return()
  endif()
  cmake_parse_arguments(T "" "" "LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ovtestpaths ovbase ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  # Each test program starts in a folder of its own, so that what one writes where it starts never meets another.
  set(work ${CMAKE_CURRENT_BINARY_DIR}/testwork/${name})
  file(MAKE_DIRECTORY ${work})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${work})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${OV_TEST_TIMEOUT} ENVIRONMENT "GTEST_COLOR=no")
  if(OV_WINDOWS)
    # Every Wine test watches its display for message boxes left unanswered, and stops with their text.
    target_link_libraries(${name} PRIVATE ovboxwatch ovtesting)
    ov_wine_slot(${name})
  else()
    ov_test_folders(${name})
  endif()
endfunction()

# ov_authored_lesson(<test> LEAVES|PLAYS <lesson>): a lesson that a test of the authoring program leaves in
# build/authored/<lesson> for a test of the player that plays it. ctest runs the test that leaves it before the
# one that plays it, even when only the latter is named; both find the folder in OV_AUTHORED_<LESSON>.
function(ov_authored_lesson test role lesson)
  if(role STREQUAL "LEAVES")
    set_tests_properties(${test} PROPERTIES FIXTURES_SETUP authored_${lesson}_${OV_WINE_LABEL})
  else()
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED authored_${lesson}_${OV_WINE_LABEL})
  endif()
  string(TOUPPER ${lesson} upper)
  ov_test_paths(${test} OV_AUTHORED_${upper} ${CMAKE_BINARY_DIR}/authored/${lesson})
endfunction()

# A test run under Wine takes one of testing/winrun's slots (a prefix with its own display and wineserver) for
# itself: a window of another test on the same display could take its focus, keys, clipboard or menus. Given
# run-tests.sh's resource file, ctest hands out the slots and runs other tests while all are busy; without
# it, winrun takes the first free slot itself. Every Wine test comes through here, and is told here where the
# tree's and the build's folders lie (ov_test_folders).
function(ov_wine_slot test)
  # A 32-bit test on a machine whose kernel runs no 32-bit programs is not started: winrun ends with 77.
  set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS "wine:1" SKIP_RETURN_CODE 77)
  set_property(TEST ${test} APPEND PROPERTY LABELS ${OV_WINE_LABEL})
  ov_test_folders(${test})
endfunction()

# ov_test_paths(<test> <variable> <path> [<variable> <path> ...]): folders, files and programs of the tree and
# the build that a test reads, handed to it in its environment when it runs rather than compiled in (a path
# compiled in would keep a clone in another folder from the compiler cache). The test reads them with
# ovtest::EnvPath; a Windows test gets them as Wine names them, on drive Z:.
function(ov_test_paths test)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs variable path)
    if(OV_WINDOWS)
      string(REPLACE "/" "\\" path "Z:${path}")
    endif()
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "${variable}=${path}")
  endwhile()
endfunction()

# Every test and benchmark is told where the source tree (OV_SOURCE_DIR) and the build's data folder
# (OV_DATA_DIR) lie; a Windows test also where its window captures go (OV_CAPTURE_DIR).
function(ov_test_folders test)
  ov_test_paths(${test} OV_SOURCE_DIR ${CMAKE_SOURCE_DIR} OV_DATA_DIR ${OV_DATA_DIR})
  if(OV_WINDOWS)
    ov_test_paths(${test} OV_CAPTURE_DIR ${CMAKE_BINARY_DIR}/captures)
  endif()
endfunction()

# A Wine test that keeps every slot while it runs, for what other Wine programs running beside it would put out
# of time.
function(ov_wine_alone test)
  set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS "${OV_WINE_SLOTS},wine:1")
endfunction()

# A libFuzzer target over one reader of outside input (host build with clang), linked to the libraries it
# drives: ov_add_fuzz(<name> <sources...> LIBS <libraries...>). Those libraries are compiled with the fuzzer's
# coverage counters, so that libFuzzer is steered by the code under test. CI runs each target briefly; the seed
# corpus, when the module has one, lies in tests/corpus/<name>.
set(OV_FUZZ_SECONDS 5 CACHE STRING "How long each fuzz target runs in a test run")
function(ov_add_fuzz name)
  if(NOT OV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  add_executable(${name} ${F_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_property(GLOBAL APPEND PROPERTY OV_FUZZED_LIBS ${F_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus)
  file(MAKE_DIRECTORY ${work})
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/tests/corpus/${name})
  set(dirs ${work})
  if(EXISTS ${seeds})
    list(APPEND dirs ${seeds})
  endif()
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${OV_FUZZ_SECONDS} -rss_limit_mb=2048
                                -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/ ${dirs})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${OV_TEST_TIMEOUT} LABELS fuzz)
endfunction()

# A library may be defined in a folder read after its fuzz target's: the counters are added once every folder
# is read.
function(ov_instrument_fuzzed_libs)
  get_property(libs GLOBAL PROPERTY OV_FUZZED_LIBS)
  list(REMOVE_DUPLICATES libs)
  foreach(lib IN LISTS libs)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
endfunction()
if(OV_FUZZ)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL ov_instrument_fuzzed_libs)
endif()

# A benchmark: ov_add_bench(<name> SOURCES <files...> [LIBS <libraries...>] [ARGS <arguments...>]
# [DEPENDS <targets...>] [OPTIMISED INCLUDES <folders...>]). ctest runs it briefly (`ctest -L bench`); run it
# by hand for the figures. On the host it is a Google Benchmark program (left out where that library is not
# installed), run with a short minimum time; for Windows it is a plain program with the window-test helpers,
# run under Wine, whose ARGS give the short run's counts; a host benchmark sizes its data down when the
# environment holds OV_BENCH_BRIEF, which ctest sets. Timings mean something only from optimised code
# without the sanitizers: an OPTIMISED benchmark compiles the code it times itself (its SOURCES name it, its
# INCLUDES the folders of the generated tables it includes), with flags of its own in place of the host build's.
function(ov_add_bench name)
  cmake_parse_arguments(B "OPTIMISED" "" "SOURCES;LIBS;ARGS;DEPENDS;INCLUDES" ${ARGN})
  if(OV_HOST)
    find_package(benchmark QUIET)
    if(NOT benchmark_FOUND)
      return()
    endif()
    set(runner benchmark::benchmark)
    set(brief --benchmark_min_time=0.05 --benchmark_color=false)
  elseif(OV_RUN_TESTS)
    set(runner ovtesting)
    set(brief)
  else()
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} ${runner} ovtestpaths)
  target_include_directories(${name} PRIVATE ${B_INCLUDES})
  if(B_OPTIMISED AND OV_HOST)
    set_property(TARGET ${name} PROPERTY COMPILE_OPTIONS -O2 -DNDEBUG -Wall -Wextra -Wshadow)
    set_property(TARGET ${name} PROPERTY LINK_OPTIONS "")
  endif()
  if(B_DEPENDS)
    add_dependencies(${name} ${B_DEPENDS})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${brief} ${B_ARGS})
  set_tests_properties(${name} PROPERTIES LABELS bench TIMEOUT ${OV_TEST_TIMEOUT} ENVIRONMENT OV_BENCH_BRIEF=1)
  if(OV_WINDOWS)
    ov_wine_slot(${name})
  else()
    ov_test_folders(${name})
  endif()
endfunction()

# A resource module: the shared loaders (exported under the prefix its .def gives), its resource script
# and its .def with the fixed ordinals.
function(ov_add_resource_module name rc def)
  set(loader ${CMAKE_SOURCE_DIR}/resources/loader/win)
  ov_add_dll(${name} ${loader}/ResourceLoaders.cpp ${rc} ${def})
  # windres reports no included files to the build, so a script depends on every resource file it may include.
  file(GLOB_RECURSE included CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.rc ${CMAKE_SOURCE_DIR}/resources/*.h
                                               ${CMAKE_CURRENT_SOURCE_DIR}/*.rc)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${included}")
endfunction()

# Run-time data. Every build assembles its data folder in ${OV_DATA_DIR}: the files of data/ as they stand and
# what the build generates from their sources (compiled keyboards, character information, lessons). Generators
# are host programs: the host build runs its own; a Windows build runs those of the host build named by
# OV_HOST_BIN (tools/build-all.sh builds the host first and passes it).
set(OV_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(OV_HOST_BIN "" CACHE PATH "bin folder of the host build, whose programs generate the Windows builds' data")
add_custom_target(ov_data ALL)

# ov_host_tool(<var> <tool>): the command that runs host program <tool> (a target of the host build); empty
# when a Windows build has no host build to take it from.
function(ov_host_tool var tool)
  if(OV_HOST)
    set(${var} $<TARGET_FILE:${tool}> PARENT_SCOPE)
  elseif(OV_HOST_BIN)
    set(${var} ${OV_HOST_BIN}/${tool} PARENT_SCOPE)
  else()
    set(${var} "" PARENT_SCOPE)
  endif()
endfunction()

# ov_generate_data(OUTPUT <file in OV_DATA_DIR> TOOL <host tool> ARGS <args...> DEPENDS <sources...>)
# Adds a generated data file to the data folder. Without a host tool (a Windows build configured alone) the
# file is left out with a note.
function(ov_generate_data)
  cmake_parse_arguments(G "" "OUTPUT;TOOL" "ARGS;DEPENDS" ${ARGN})
  ov_host_tool(command ${G_TOOL})
  if(NOT command)
    message(STATUS "No host build given (OV_HOST_BIN): ${G_OUTPUT} is not generated")
    return()
  endif()
  set(deps ${G_DEPENDS})
  if(OV_HOST)
    list(APPEND deps ${G_TOOL})
  else()
    list(APPEND deps ${command})
  endif()
  get_filename_component(name ${G_OUTPUT} NAME)
  get_filename_component(dir ${G_OUTPUT} DIRECTORY)
  add_custom_command(OUTPUT ${G_OUTPUT}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                     COMMAND ${command} ${G_ARGS} DEPENDS ${deps}
                     COMMENT "Generating ${name}" VERBATIM)
  string(MAKE_C_IDENTIFIER "data_${name}" target)
  add_custom_target(${target} DEPENDS ${G_OUTPUT})
  add_dependencies(ov_data ${target})
endfunction()

# ov_spoken_utterances(<target> <folder> [PAD <seconds>] [RATE <Hz>] [CHANNELS <n>] <name|text> ...): wave
# files <folder>/<name>.wav of the speech synthesizer saying each text, at the English acoustic model's 16 kHz
# (or RATE), one channel (or CHANNELS, each the same), with PAD seconds of silence on both sides when given; the custom target <target> makes them. Nothing when espeak-ng
# or sox is missing (the variable <target>_MADE tells). The resampling's dither is seeded the same way each time
# (sox's repeatable mode): each build would otherwise hear slightly different samples, some of them misheard.
function(ov_spoken_utterances target folder)
  cmake_parse_arguments(S "" "PAD;RATE;CHANNELS" "" ${ARGN})
  if(NOT S_RATE)
    set(S_RATE 16000)
  endif()
  if(NOT S_CHANNELS)
    set(S_CHANNELS 1)
  endif()
  set(pad)
  if(S_PAD)
    set(pad pad ${S_PAD} ${S_PAD})
  endif()
  find_program(OV_ESPEAK espeak-ng)
  find_program(OV_SOX sox)
  if(NOT OV_ESPEAK OR NOT OV_SOX)
    set(${target}_MADE FALSE PARENT_SCOPE)
    return()
  endif()
  set(waves)
  foreach(u IN LISTS S_UNPARSED_ARGUMENTS)
    string(REPLACE "|" ";" parts "${u}")
    list(GET parts 0 name)
    list(GET parts 1 text)
    add_custom_command(OUTPUT ${folder}/${name}.wav
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                       COMMAND ${OV_ESPEAK} -v en-us -w ${folder}/${name}.raw.wav "${text}"
                       COMMAND ${OV_SOX} -R ${folder}/${name}.raw.wav -r ${S_RATE} -c ${S_CHANNELS} -b 16 ${folder}/${name}.wav ${pad}
                       COMMENT "Speaking ${name}.wav" VERBATIM)
    list(APPEND waves ${folder}/${name}.wav)
  endforeach()
  add_custom_target(${target} DEPENDS ${waves})
  set(${target}_MADE TRUE PARENT_SCOPE)
endfunction()

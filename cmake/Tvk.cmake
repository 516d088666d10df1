# Helpers that every folder's CMakeLists.txt uses.

set(TVK_WARNINGS -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a merged source every file is an included one, and GCC then warns of each test
  # fixture of an anonymous namespace that a test case derives from.
  list(APPEND TVK_WARNINGS -Wno-subobject-linkage)
endif()

# Each library and test folder is compiled as a few merged sources: most of a file's time
# goes into the headers it shares with its neighbours. A source goes to the group its name
# hashes to, so adding a file never reshuffles the others; the number of groups is a power
# of two, so a folder that grows splits groups and never makes new neighbours. A file that
# cannot share a source with the others (a helper of the same name in both) is named in
# unity-separate.txt. A large source compiles on its own: it gains little from sharing, and
# a merged source holding two of them takes long to rebuild after an edit.
option(TVK_UNITY "Compile each folder's sources merged into a few translation units" ON)
set(TVK_UNITY_FILES 8 CACHE STRING "Most sources merged into one translation unit, on average")
set(TVK_UNITY_LARGE 60000 CACHE STRING "Bytes from which a source compiles on its own")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/unity-separate.txt TVK_UNITY_SEPARATE REGEX "^[^#]")
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/unity-separate.txt)

# A faster linker than the system's when one is installed: every program holds most of the
# tree, and with the sanitizers linking was a fifth of a clean build.
include(CheckLinkerFlag)
foreach(_ld lld mold)
  check_linker_flag(CXX "-fuse-ld=${_ld}" TVK_LINKER_${_ld})
  if(TVK_LINKER_${_ld})
    add_link_options(-fuse-ld=${_ld})
    break()
  endif()
endforeach()

# Qt headers go through one precompiled header that every library reuses, and tests
# through one more that adds the test framework: building a header per target cost
# more than a third of a clean build.
set(TVK_PCH_HEADERS
  <QtCore/QtCore>
  <QtGui/QtGui>
  <QtWidgets/QtWidgets>
  <string>
  <vector>
  <memory>
  <functional>
)
add_library(tvk_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_compile_options(tvk_pch PRIVATE ${TVK_WARNINGS})
target_link_libraries(tvk_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
target_precompile_headers(tvk_pch PRIVATE ${TVK_PCH_HEADERS})

# The tests' shared header; called once the test framework has been found.
function(tvk_test_pch)
  add_library(tvk_test_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
  target_compile_options(tvk_test_pch PRIVATE ${TVK_WARNINGS})
  target_include_directories(tvk_test_pch PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(tvk_test_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets GTest::gtest GTest::gmock)
  target_precompile_headers(tvk_test_pch PRIVATE ${TVK_PCH_HEADERS} <gtest/gtest.h> "${CMAKE_SOURCE_DIR}/tests/support/QtPrint.h")
endfunction()

# tvk_unity(TARGET source ...)
function(tvk_unity target)
  if(NOT TVK_UNITY)
    return()
  endif()
  set(_merged)
  foreach(f IN LISTS ARGN)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${f})
    if(f MATCHES "\\.cpp$" AND NOT _rel IN_LIST TVK_UNITY_SEPARATE)
      file(SIZE ${f} _size)
      if(_size LESS TVK_UNITY_LARGE)
        list(APPEND _merged ${f})
      endif()
    endif()
  endforeach()
  list(LENGTH _merged _n)
  if(_n LESS 2)
    return()
  endif()
  set(_groups 1)
  while(_groups LESS _n AND _groups LESS 1000)
    math(EXPR _fill "${_n} / ${_groups}")
    if(_fill LESS_EQUAL TVK_UNITY_FILES)
      break()
    endif()
    math(EXPR _groups "${_groups} * 2")
  endwhile()
  foreach(f IN LISTS _merged)
    get_filename_component(_name ${f} NAME)
    string(MD5 _hash ${_name})
    string(SUBSTRING ${_hash} 0 6 _hash)
    math(EXPR _group "0x${_hash} % ${_groups}")
    set_source_files_properties(${f} PROPERTIES UNITY_GROUP g${_group})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

function(_tvk_deps out)
  set(_deps)
  foreach(d IN LISTS ARGN)
    list(APPEND _deps tvk_${d})
  endforeach()
  set(${out} ${_deps} PARENT_SCOPE)
endfunction()

# tvk_library(NAME [DEPS dep ...] [LIBS extlib ...])
#   Builds tvk_NAME from every .cpp/.h/.qrc in the calling folder.
function(tvk_library name)
  cmake_parse_arguments(A "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(tvk_${name} STATIC ${_src})
  target_include_directories(tvk_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(tvk_${name} PRIVATE ${TVK_WARNINGS})
  _tvk_deps(_deps ${A_DEPS})
  target_link_libraries(tvk_${name} PUBLIC ${_deps} ${A_LIBS} Qt6::Core Qt6::Gui Qt6::Widgets)
  target_precompile_headers(tvk_${name} REUSE_FROM tvk_pch)
  tvk_unity(tvk_${name} ${_src})
endfunction()

# tvk_program(NAME [DEPS dep ...])
function(tvk_program name)
  cmake_parse_arguments(A "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_executable(${name} ${_src})
  # Every program lands in one folder, as installed, so a launcher finds the others beside itself.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_compile_options(${name} PRIVATE ${TVK_WARNINGS})
  _tvk_deps(_deps ${A_DEPS})
  target_link_libraries(${name} PRIVATE ${_deps} ${A_LIBS})
  target_precompile_headers(${name} REUSE_FROM tvk_pch)
  tvk_unity(${name} ${_src})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
  file(RELATIVE_PATH _where ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(_where MATCHES "^bench/")
    set_property(GLOBAL APPEND PROPERTY TVK_BENCH_PROGRAMS ${name})
  endif()
endfunction()

# tvk_bench_smoke(PROGRAM [arg ...])
#   The arguments of a benchmark's smoke run, once at a small size among the tests, so that
#   none can stop working unseen; @DIR@ stands for the run's own folder.
function(tvk_bench_smoke name)
  set_property(GLOBAL PROPERTY TVK_BENCH_SMOKE_${name} "${ARGN}")
  set_property(GLOBAL APPEND PROPERTY TVK_BENCH_SMOKES ${name})
endfunction()

# One test per benchmark program, each in a fresh folder of its own; called once every
# benchmark folder has been read. A benchmark without a smoke run stops the configuration.
function(tvk_bench_smoke_tests)
  get_property(_programs GLOBAL PROPERTY TVK_BENCH_PROGRAMS)
  get_property(_smokes GLOBAL PROPERTY TVK_BENCH_SMOKES)
  foreach(p IN LISTS _programs)
    if(NOT p IN_LIST _smokes)
      message(FATAL_ERROR "${p} has no smoke run: give it one in bench/CMakeLists.txt")
    endif()
    get_property(_args GLOBAL PROPERTY TVK_BENCH_SMOKE_${p})
    set(_dir ${CMAKE_BINARY_DIR}/bench-smoke/${p})
    string(REPLACE "@DIR@" "${_dir}" _args "${_args}")
    add_test(NAME bench.${p}
      COMMAND ${CMAKE_COMMAND} -DDIR=${_dir} -DPROGRAM=$<TARGET_FILE:${p}> "-DARGS=${_args}"
              -P ${CMAKE_SOURCE_DIR}/cmake/BenchSmoke.cmake)
    set_tests_properties(bench.${p} PROPERTIES
      LABELS bench
      TIMEOUT 300
      ENVIRONMENT "TVK_BENCH_SMOKE=1;QT_QPA_PLATFORM=offscreen;TRELVIC_HOME=${_dir}/home;TVK_REGISTRY=${_dir}/registry.ini;ASAN_OPTIONS=detect_leaks=0:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endforeach()
endfunction()

# tvk_test(NAME [DEPS dep ...])
#   Compiles the .cpp files of the calling folder as test_NAME, one part of the one test
#   program: each program linked holds most of the tree, so forty of them cost more than
#   all their tests' own code.
function(tvk_test name)
  cmake_parse_arguments(A "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(test_${name} OBJECT ${_src})
  target_compile_options(test_${name} PRIVATE ${TVK_WARNINGS})
  _tvk_deps(_deps ${A_DEPS})
  target_link_libraries(test_${name} PRIVATE ${_deps} ${A_LIBS} tvk_testsupport Qt6::Test GTest::gtest GTest::gmock)
  target_precompile_headers(test_${name} REUSE_FROM tvk_test_pch)
  tvk_unity(test_${name} ${_src})
  set_property(GLOBAL APPEND PROPERTY TVK_TEST_PARTS test_${name})
  set_property(GLOBAL APPEND PROPERTY TVK_TEST_LIBS ${_deps} ${A_LIBS})
endfunction()

# The test program of every folder's part, each test case registered with CTest; called
# once every test folder has been read.
function(tvk_test_program)
  get_property(_parts GLOBAL PROPERTY TVK_TEST_PARTS)
  get_property(_libs GLOBAL PROPERTY TVK_TEST_LIBS)
  list(REMOVE_DUPLICATES _libs)
  add_executable(tvk_tests)
  # Not beside the programs of bin/: some tests check what happens when a companion is missing.
  set_target_properties(tvk_tests PROPERTIES LINKER_LANGUAGE CXX RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(tvk_tests PRIVATE ${_parts} ${_libs} tvk_testsupport Qt6::Test GTest::gtest GTest::gmock)
  # The limit catches a hang; the slowest case takes some 40 s alone under the sanitizers,
  # and twice as long beside others on two processors. A property here holds one environment
  # variable only, so the sanitizers' options live in the test main.
  gtest_discover_tests(tvk_tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT 300)
endfunction()

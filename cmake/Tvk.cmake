# Helpers that every folder's CMakeLists.txt uses.

set(TVK_WARNINGS -Wall -Wextra)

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

# tvk_library(NAME [DEPS dep ...] [LIBS extlib ...])
#   Builds tvk_NAME from every .cpp/.h/.qrc in the calling folder.
function(tvk_library name)
  cmake_parse_arguments(A "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(tvk_${name} STATIC ${_src})
  target_include_directories(tvk_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(tvk_${name} PRIVATE ${TVK_WARNINGS})
  set(_deps)
  foreach(d IN LISTS A_DEPS)
    list(APPEND _deps tvk_${d})
  endforeach()
  target_link_libraries(tvk_${name} PUBLIC ${_deps} ${A_LIBS} Qt6::Core Qt6::Gui Qt6::Widgets)
  target_precompile_headers(tvk_${name} REUSE_FROM tvk_pch)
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
  set(_deps)
  foreach(d IN LISTS A_DEPS)
    list(APPEND _deps tvk_${d})
  endforeach()
  target_link_libraries(${name} PRIVATE ${_deps} ${A_LIBS})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# tvk_test(NAME [DEPS dep ...])
#   Builds test_NAME from the .cpp files of the calling folder with the shared test main,
#   and registers each test case with CTest.
function(tvk_test name)
  cmake_parse_arguments(A "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(test_${name} ${_src})
  target_compile_options(test_${name} PRIVATE ${TVK_WARNINGS})
  set(_deps)
  foreach(d IN LISTS A_DEPS)
    list(APPEND _deps tvk_${d})
  endforeach()
  target_link_libraries(test_${name} PRIVATE ${_deps} ${A_LIBS} tvk_testsupport Qt6::Test GTest::gtest GTest::gmock)
  target_precompile_headers(test_${name} REUSE_FROM tvk_test_pch)
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      TIMEOUT 120)
endfunction()

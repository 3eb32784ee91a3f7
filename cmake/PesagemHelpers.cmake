# Project helpers: each folder's CMakeLists.txt declares its target in one call.

set(PESAGEM_SRC_DIR ${CMAKE_SOURCE_DIR}/src)

# pesagem_add_library(<folder> SOURCES ... [DEPENDS ...] [QT ...] [LIBS ...])
# Static, position-independent library pd_<folder>, linked into the module and the tests.
function(pesagem_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;QT;LIBS" ${ARGN})
  set(target pd_${name})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${PESAGEM_SRC_DIR})
  list(TRANSFORM A_DEPENDS PREPEND pd_ OUTPUT_VARIABLE deps)
  list(TRANSFORM A_QT PREPEND Qt6:: OUTPUT_VARIABLE qtlibs)
  target_link_libraries(${target} PUBLIC ${deps} ${qtlibs} ${A_LIBS})
endfunction()

# pesagem_add_test(<tst_name> SOURCES ... [DEPENDS ...] [QT ...] [LIBS ...])
# One QtTest executable per unit; the fixtures library gives it the test database and devices.
function(pesagem_add_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPENDS;QT;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  list(TRANSFORM A_DEPENDS PREPEND pd_ OUTPUT_VARIABLE deps)
  list(TRANSFORM A_QT PREPEND Qt6:: OUTPUT_VARIABLE qtlibs)
  target_link_libraries(${name} PRIVATE pd_test_fixtures ${deps} ${qtlibs} ${A_LIBS} Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PESAGEM_SQL_DIR=${CMAKE_SOURCE_DIR}/sql;PESAGEM_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# pesagem_add_tool(<name> SOURCES ... [DEPENDS ...] [QT ...] [LIBS ...])
function(pesagem_add_tool name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;QT;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  list(TRANSFORM A_DEPENDS PREPEND pd_ OUTPUT_VARIABLE deps)
  list(TRANSFORM A_QT PREPEND Qt6:: OUTPUT_VARIABLE qtlibs)
  target_link_libraries(${name} PRIVATE ${deps} ${qtlibs} ${A_LIBS})
endfunction()

# pesagem_add_bench(<name> SOURCES ... [DEPENDS ...]): Google Benchmark executable, not a test.
function(pesagem_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;QT;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  list(TRANSFORM A_DEPENDS PREPEND pd_ OUTPUT_VARIABLE deps)
  list(TRANSFORM A_QT PREPEND Qt6:: OUTPUT_VARIABLE qtlibs)
  target_link_libraries(${name} PRIVATE ${deps} ${qtlibs} ${A_LIBS} benchmark::benchmark)
endfunction()

# Project helpers: each folder's CMakeLists.txt declares its target in one call.

set(PESAGEM_SRC_DIR ${CMAKE_SOURCE_DIR}/src)

# A misspelt keyword would otherwise be swallowed as one more source or library.
function(_pesagem_no_stray_arguments what)
  if(ARGN)
    string(JOIN " " stray ${ARGN})
    message(FATAL_ERROR "${what}: unexpected arguments: ${stray}")
  endif()
endfunction()

# Precompiled Qt and standard headers, built once per kind of code and reused by every library
# (-fPIC) and every test (-fPIE): GCC refuses a header built with the other setting. QtTest
# stays out, and the tests' header is built without QtTest's definitions: GCC refuses a header
# made while QT_TESTCASE_BUILDDIR, which Qt sets to each test's own folder, had another value.
set(PESAGEM_PCH_HEADERS
  <QString> <QStringList> <QVariant> <QDateTime> <QHash> <QList> <QMap> <QObject> <QPointer> <QTimer>
  <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QToolButton> <QComboBox> <QCheckBox>
  <QGridLayout> <QBoxLayout> <QTreeView> <QHeaderView> <QStandardItemModel> <QKeyEvent> <QPainter>
  <functional> <memory> <optional> <vector>)
function(_pesagem_pch_hosts)
  if(NOT PESAGEM_PCH OR TARGET pd_pch_lib)
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/pch)
  file(WRITE ${dir}/pch_lib.cpp "// precompiled headers of the libraries\n")
  file(WRITE ${dir}/pch_test.cpp "// precompiled headers of the tests\nint main() { return 0; }\n")
  add_library(pd_pch_lib STATIC ${dir}/pch_lib.cpp)
  target_link_libraries(pd_pch_lib PRIVATE Qt6::Widgets)
  target_precompile_headers(pd_pch_lib PRIVATE ${PESAGEM_PCH_HEADERS})
  add_executable(pd_pch_test ${dir}/pch_test.cpp)
  target_link_libraries(pd_pch_test PRIVATE Qt6::Widgets)
  target_precompile_headers(pd_pch_test PRIVATE ${PESAGEM_PCH_HEADERS})
endfunction()

function(_pesagem_use_pch target kind)
  if(PESAGEM_PCH)
    _pesagem_pch_hosts()
    target_precompile_headers(${target} REUSE_FROM pd_pch_${kind})
  endif()
endfunction()

# pesagem_add_library(<folder> SOURCES ... [DEPENDS ...] [QT ...] [LIBS ...] [NO_PCH])
# Static, position-independent library pd_<folder>, linked into the module and the tests.
# NO_PCH: a library below the widgets (the precompiled headers need QtWidgets).
function(pesagem_add_library name)
  cmake_parse_arguments(A "NO_PCH" "" "SOURCES;DEPENDS;QT;LIBS" ${ARGN})
  _pesagem_no_stray_arguments("pesagem_add_library ${name}" ${A_UNPARSED_ARGUMENTS})
  set(target pd_${name})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${PESAGEM_SRC_DIR})
  list(TRANSFORM A_DEPENDS PREPEND pd_ OUTPUT_VARIABLE deps)
  list(TRANSFORM A_QT PREPEND Qt6:: OUTPUT_VARIABLE qtlibs)
  target_link_libraries(${target} PUBLIC ${deps} ${qtlibs} ${A_LIBS})
  if(NOT A_NO_PCH)
    _pesagem_use_pch(${target} lib)
  endif()
endfunction()

# pesagem_add_test(<tst_name> SOURCES ... [DEPENDS ...] [QT ...] [LIBS ...] [TIMEOUT s])
# One QtTest executable per unit; the fixtures library gives it the test database and devices.
# The test is labelled with its folder (db, devices, forms, ...): ctest -L devices.
function(pesagem_add_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPENDS;QT;LIBS" ${ARGN})
  _pesagem_no_stray_arguments("pesagem_add_test ${name}" ${A_UNPARSED_ARGUMENTS})
  add_executable(${name} ${A_SOURCES})
  list(TRANSFORM A_DEPENDS PREPEND pd_ OUTPUT_VARIABLE deps)
  list(TRANSFORM A_QT PREPEND Qt6:: OUTPUT_VARIABLE qtlibs)
  target_link_libraries(${name} PRIVATE pd_test_fixtures ${deps} ${qtlibs} ${A_LIBS} Qt6::Test)
  _pesagem_use_pch(${name} test)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  # Port settings and other per-user files of the tests stay in the build folder.
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${A_TIMEOUT}
    LABELS ${folder}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PESAGEM_SQL_DIR=${CMAKE_SOURCE_DIR}/sql;PESAGEM_BUILD_DIR=${CMAKE_BINARY_DIR};XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/tests/config")
endfunction()

# pesagem_add_tool(<name> SOURCES ... [DEPENDS ...] [QT ...] [LIBS ...])
function(pesagem_add_tool name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;QT;LIBS" ${ARGN})
  _pesagem_no_stray_arguments("pesagem_add_tool ${name}" ${A_UNPARSED_ARGUMENTS})
  add_executable(${name} ${A_SOURCES})
  list(TRANSFORM A_DEPENDS PREPEND pd_ OUTPUT_VARIABLE deps)
  list(TRANSFORM A_QT PREPEND Qt6:: OUTPUT_VARIABLE qtlibs)
  target_link_libraries(${name} PRIVATE ${deps} ${qtlibs} ${A_LIBS})
endfunction()

# pesagem_add_bench(<name> SOURCES ... [DEPENDS ...]): Google Benchmark executable, not a test.
function(pesagem_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;QT;LIBS" ${ARGN})
  _pesagem_no_stray_arguments("pesagem_add_bench ${name}" ${A_UNPARSED_ARGUMENTS})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  list(TRANSFORM A_DEPENDS PREPEND pd_ OUTPUT_VARIABLE deps)
  list(TRANSFORM A_QT PREPEND Qt6:: OUTPUT_VARIABLE qtlibs)
  target_link_libraries(${name} PRIVATE ${deps} ${qtlibs} ${A_LIBS} benchmark::benchmark)
endfunction()

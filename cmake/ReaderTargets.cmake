# Build-wide switches and the helpers every folder uses to declare its
# library, its tests and its fuzz targets in one line each.

if(READER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(READER_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "READER_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Everything is instrumented for coverage; only the fuzz targets get the
  # libFuzzer main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
endif()

include(GoogleTest)

# reader_add_tests(<target> <folder> SOURCES ... LIBS ... [QT])
# One GoogleTest executable per folder; test names carry the folder as prefix
# so `ctest -R engine/xdf/` picks one folder. QT tests get the offscreen
# platform (through ctest) and the web engine's switches (in the main).
function(reader_add_tests target folder)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  if(READER_FUZZ)
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(ARG_QT)
    # Qt tests need an application object; tests/support/qt_main.cpp makes one.
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/qt_main.cpp)
    target_link_libraries(${target} PRIVATE Qt6::Widgets)
  else()
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  if(TARGET reader_fixtures)
    add_dependencies(${target} reader_fixtures)
  endif()
  target_compile_definitions(${target} PRIVATE
    READER_FIXTURE_DIR="${CMAKE_BINARY_DIR}/fixtures"
    READER_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # A discovered test's property takes one value, so only one variable can
  # pass here; the web engine's switches are set by tests/support/qt_main.cpp.
  gtest_discover_tests(${target}
    TEST_PREFIX "${folder}/"
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# reader_add_fuzz_target(<name> SOURCES ... LIBS ... SEEDS <dir>)
# Built only with READER_FUZZ; `ctest -L fuzz` replays the seeds once.
function(reader_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  if(NOT READER_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_test(NAME fuzz/${name} COMMAND ${name} -runs=0 ${ARG_SEEDS})
  set_tests_properties(fuzz/${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

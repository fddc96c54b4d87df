include(GoogleTest)

# Sanitizer builds leave the system libraries' own leaks out of the report.
function(vela_add_leak_suppressions name)
  if(VELA_SANITIZE)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/leak_suppressions.cpp)
  endif()
endfunction()

# vela_add_test(name SOURCES a.cpp ... LIBS lib ... [LABELS l ...] [TIMEOUT s])
# One GoogleTest executable, each of its cases registered with CTest. Tests find the
# application folder (program, engine library, skin, presets) through VELA_APP_DIR.
function(vela_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  vela_add_leak_suppressions(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE VELA_APP_DIR="${VELA_APP_DIR}" VELA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      # Discovery flattens list values, so each property carries one setting; both folders are
      # also compiled in.
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      ENVIRONMENT_MODIFICATION "VELA_APP_DIR=set:${VELA_APP_DIR}"
      TIMEOUT ${ARG_TIMEOUT}
      LABELS "${ARG_LABELS}")
endfunction()

# Adds every direct subfolder that has a CMakeLists.txt (tests, tools and benchmarks keep one
# folder per subsystem or program).
function(vela_add_subfolders)
  file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list ${lists})
    cmake_path(GET list PARENT_PATH folder)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# vela_add_screen_test(name TEST test-name SOURCES a.cpp ... LIBS lib ...)
# A GoogleTest executable that needs a real X display: CTest runs it inside xvfb-run.
function(vela_add_screen_test name)
  cmake_parse_arguments(ARG "" "TEST" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  vela_add_leak_suppressions(${name})
  target_compile_definitions(${name} PRIVATE VELA_APP_DIR="${VELA_APP_DIR}" VELA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${ARG_TEST} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>)
  set_tests_properties(${ARG_TEST} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb;VELA_APP_DIR=${VELA_APP_DIR}" TIMEOUT 300)
endfunction()

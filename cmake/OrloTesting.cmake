include(GoogleTest)

# orlo_add_test(NAME SOURCES... [LIBS ...] [GUI] [SERIAL] [TIMEOUT s]): one GoogleTest binary
# in build/bin/tests, each of its cases registered with CTest. Every case runs with the
# offscreen Qt platform and knows where orlo-devserver lives, so it can start its own
# stand-in on loopback. GUI tests get a main that creates the QApplication.
function(orlo_add_test name)
  cmake_parse_arguments(ARG "SERIAL;GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/tests)
  if(ARG_GUI)
    set(test_main orlo_gui_test_main)
  else()
    set(test_main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE orlo_compile_options orlo_test_support ${ARG_LIBS}
                        ${test_main} GTest::gtest GTest::gmock)
  add_dependencies(${name} orlo-devserver)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # One variable per property: gtest_discover_tests flattens a list value into property names.
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 ENVIRONMENT_MODIFICATION "ORLO_DEVSERVER=set:$<TARGET_FILE:orlo-devserver>"
                 TIMEOUT ${ARG_TIMEOUT})
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

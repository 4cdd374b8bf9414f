# The real velmora program, started from scratch folders on the X display in DISPLAY. Every
# test starts it, and its window (even one that fails during start-up makes one), so every
# test takes the window lock.
add_executable(velmora_program_tests program_test.cpp)
target_link_libraries(velmora_program_tests PRIVATE velmora_program_runner velmora_warnings
                      GTest::gtest_main)
add_dependencies(velmora_program_tests velmora velmora_shaders)
gtest_discover_tests(velmora_program_tests
  NO_PRETTY_VALUES
  PROPERTIES RESOURCE_LOCK velmora_window TIMEOUT 120
  DISCOVERY_TIMEOUT 30)

# Preloaded into the demo to hold its clock at a time the test gives, and to trace its GL calls
# for its first two frames.
add_library(velmora_demo_clock_and_trace MODULE demo_clock_and_trace.cpp)
target_link_libraries(velmora_demo_clock_and_trace PRIVATE ${CMAKE_DL_LIBS} velmora_warnings)
target_include_directories(velmora_demo_clock_and_trace PRIVATE ${GLUT_INCLUDE_DIR})

# The demo's first two frames traced against the trace committed beside the test.
add_executable(velmora_demo_trace_tests demo_trace_test.cpp)
target_compile_definitions(velmora_demo_trace_tests PRIVATE
  VELMORA_DEMO_CLOCK_AND_TRACE="$<TARGET_FILE:velmora_demo_clock_and_trace>"
  VELMORA_COMMITTED_TRACE="${CMAKE_CURRENT_SOURCE_DIR}/demo_gl_trace.txt")
target_link_libraries(velmora_demo_trace_tests PRIVATE velmora_program_runner velmora_warnings
                      GTest::gtest_main)
add_dependencies(velmora_demo_trace_tests velmora velmora_shaders velmora_demo_clock_and_trace)
gtest_discover_tests(velmora_demo_trace_tests
  PROPERTIES RESOURCE_LOCK velmora_window TIMEOUT 120
  DISCOVERY_TIMEOUT 30)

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

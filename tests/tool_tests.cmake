# The tools, run from scratch folders like the demo. The PNG files they write are read back
# with the tools' own reader.
if(NOT TARGET velmora-snapshot)
  return()
endif()

# Nothing here opens a window: the PNG files, and the tools' refusals, which all come before
# a window would open or be read. Looking for an absent window needs the X display.
add_executable(velmora_tool_tests tool_test_png.cpp tool_test_arguments.cpp)
target_link_libraries(velmora_tool_tests PRIVATE velmora_program_runner velmora_output
                      velmora_explorer_parts velmora_warnings GTest::gtest_main)
add_dependencies(velmora_tool_tests velmora-snapshot velmora-screenshot velmora-explore)
if(TARGET velmora-bench)
  add_dependencies(velmora_tool_tests velmora-bench)
endif()
gtest_discover_tests(velmora_tool_tests NO_PRETTY_VALUES PROPERTIES TIMEOUT 60 DISCOVERY_TIMEOUT 30)

# The snapshot's pictures and the screenshot of the running demo, both in windows named
# "Velmora" on the X display in DISPLAY; what the tools do with their output paths and with
# shaders that break the frame; every program with a standard descriptor closed; the explorer
# driven with keys and the mouse.
find_package(X11 REQUIRED)
# Preloaded into a tool to interrupt it in the middle of writing its file, or to fail the
# sync of that file.
add_library(velmora_signal_at_sync MODULE signal_at_sync.cpp)
target_link_libraries(velmora_signal_at_sync PRIVATE ${CMAKE_DL_LIBS} velmora_warnings)
add_executable(velmora_tool_window_tests tool_test_pictures.cpp tool_test_views.cpp
               tool_test_outputs.cpp tool_test_descriptors.cpp tool_test_explore.cpp
               tool_test_parameters.cpp tool_test_probe.cpp)
target_compile_definitions(velmora_tool_window_tests PRIVATE
                           VELMORA_SIGNAL_AT_SYNC="$<TARGET_FILE:velmora_signal_at_sync>"
                           VELMORA_DEMO_CLOCK_AND_TRACE="$<TARGET_FILE:velmora_demo_clock_and_trace>")
target_link_libraries(velmora_tool_window_tests PRIVATE velmora_core velmora_program_runner
                      velmora_output velmora_explorer_parts velmora_scene_probes X11::X11
                      velmora_warnings GTest::gtest_main)
add_dependencies(velmora_tool_window_tests velmora velmora-snapshot velmora-screenshot
                 velmora-explore velmora_shaders velmora_signal_at_sync
                 velmora_demo_clock_and_trace)
if(TARGET velmora-bench)
  add_dependencies(velmora_tool_window_tests velmora-bench)
endif()
gtest_discover_tests(velmora_tool_window_tests NO_PRETTY_VALUES
  PROPERTIES RESOURCE_LOCK velmora_window TIMEOUT 120
  DISCOVERY_TIMEOUT 30)

# A short soak: a few hundred frames round the light's circle, with no GL error and no
# growth of resident memory. The bench's runs check what it prints, never how fast it was.
if(TARGET velmora-bench)
  add_executable(velmora_bench_tests tool_test_bench.cpp)
  target_compile_definitions(velmora_bench_tests PRIVATE
                             VELMORA_SIGNAL_AT_SYNC="$<TARGET_FILE:velmora_signal_at_sync>")
  target_link_libraries(velmora_bench_tests PRIVATE velmora_program_runner velmora_warnings
                        GTest::gtest_main)
  add_dependencies(velmora_bench_tests velmora-bench velmora_shaders velmora_signal_at_sync)
  gtest_discover_tests(velmora_bench_tests NO_PRETTY_VALUES
    PROPERTIES RESOURCE_LOCK velmora_window TIMEOUT 240 DISCOVERY_TIMEOUT 30)

  add_test(NAME velmora_bench_soak COMMAND velmora-bench --soak 300
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(velmora_bench_soak PROPERTIES RESOURCE_LOCK velmora_window TIMEOUT 300)
endif()

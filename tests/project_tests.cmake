# The project as a user meets it: the package set-up of the scripts, the README's commands
# and the installed programs.
set(velmora_project_paths VELMORA_SOURCE_FOLDER="${CMAKE_SOURCE_DIR}"
    VELMORA_CMAKE_COMMAND="${CMAKE_COMMAND}" VELMORA_CXX_COMPILER="${CMAKE_CXX_COMPILER}")

# The scripts, from scratch copies with fake commands; nothing here builds or opens a window.
add_executable(velmora_package_setup_tests package_setup_test.cpp)
target_compile_definitions(velmora_package_setup_tests PRIVATE ${velmora_project_paths})
target_link_libraries(velmora_package_setup_tests PRIVATE velmora_program_runner
                      velmora_warnings GTest::gtest_main)
gtest_discover_tests(velmora_package_setup_tests NO_PRETTY_VALUES
  PROPERTIES TIMEOUT 120 DISCOVERY_TIMEOUT 30)

# The sources read as text: nothing but the pass records' owner changes the state they own.
add_executable(velmora_source_tests gl_state_owner_test.cpp)
target_compile_definitions(velmora_source_tests PRIVATE ${velmora_project_paths})
target_link_libraries(velmora_source_tests PRIVATE velmora_warnings GTest::gtest_main)
gtest_discover_tests(velmora_source_tests NO_PRETTY_VALUES
  PROPERTIES TIMEOUT 60 DISCOVERY_TIMEOUT 30)

if(NOT TARGET velmora-bench)
  return()
endif()

# The README's Tools block runs on a virtual display of its own, so it takes no window lock;
# the package table is compared with the scripts'.
add_executable(velmora_readme_tests readme_test.cpp)
target_compile_definitions(velmora_readme_tests PRIVATE ${velmora_project_paths})
target_link_libraries(velmora_readme_tests PRIVATE velmora_core velmora_program_runner
                      velmora_output velmora_explorer_parts velmora_scene_probes velmora_warnings
                      GTest::gtest_main)
add_dependencies(velmora_readme_tests velmora_programs)
gtest_discover_tests(velmora_readme_tests NO_PRETTY_VALUES
  PROPERTIES TIMEOUT 300 DISCOVERY_TIMEOUT 30)

# Installs into scratch prefixes and runs the demo there, on the X display in DISPLAY.
add_executable(velmora_install_tests install_test.cpp)
target_compile_definitions(velmora_install_tests PRIVATE ${velmora_project_paths})
target_link_libraries(velmora_install_tests PRIVATE velmora_core velmora_program_runner
                      velmora_output velmora_warnings GTest::gtest_main)
add_dependencies(velmora_install_tests velmora_programs)
gtest_discover_tests(velmora_install_tests NO_PRETTY_VALUES
  PROPERTIES RESOURCE_LOCK velmora_window TIMEOUT 120 DISCOVERY_TIMEOUT 30)

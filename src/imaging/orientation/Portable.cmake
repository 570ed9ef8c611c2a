# Native build of the orientation engine, its tests, and the tools that train and measure its tables.
set(VK_ORIENTATION_DIR ${CMAKE_SOURCE_DIR}/src/imaging/orientation)
include(${VK_ORIENTATION_DIR}/Sources.cmake)

# Training runs for hours on the sanitizer build; this option builds an optimised copy instead.
option(VK_ORIENTATION_FAST "Build the orientation engine and tools optimised, without sanitizers" OFF)

add_library(vk_orientation STATIC ${VK_ORIENTATION_SOURCES})
target_include_directories(vk_orientation PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vk_orientation PRIVATE vk_warnings)
set(vk_orientation_targets vk_orientation)

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/imaging/orientation/Sources.cmake)
  include(${CMAKE_SOURCE_DIR}/tests/imaging/orientation/Sources.cmake)
  add_executable(orientation_tests ${VK_ORIENTATION_TEST_SOURCES})
  target_link_libraries(orientation_tests PRIVATE vk_orientation vk_warnings GTest::gtest_main)
  add_test(NAME orientation_tests COMMAND orientation_tests)
  list(APPEND vk_orientation_targets orientation_tests)
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/tools/orientation/CMakeLists.txt)
  include(${CMAKE_SOURCE_DIR}/tools/orientation/CMakeLists.txt)
endif()

if(VK_ORIENTATION_FAST)
  foreach(target IN LISTS vk_orientation_targets)
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "-O2;-march=native" LINK_OPTIONS "")
  endforeach()
endif()

# The setting-file text layer, built natively: its library, its tests and its fuzzer.
set(VK_SSF_TEXT_DIR ${CMAKE_SOURCE_DIR}/src/settings/text)
set(VK_SSF_TEXT_SOURCES ${VK_SSF_TEXT_DIR}/ssf_tables.cpp ${VK_SSF_TEXT_DIR}/ssf_document.cpp)

add_library(ssf_text STATIC ${VK_SSF_TEXT_SOURCES})
target_include_directories(ssf_text PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(ssf_text PRIVATE vk_warnings)

add_executable(ssf_text_tests ${CMAKE_SOURCE_DIR}/tests/settings/text/ssf_document_test.cpp)
target_link_libraries(ssf_text_tests PRIVATE ssf_text vk_warnings GTest::gtest GTest::gtest_main)
target_compile_definitions(ssf_text_tests PRIVATE
  VK_SSF_FIXTURES="${CMAKE_SOURCE_DIR}/tests/settings/text/fixtures")
add_test(NAME portable.ssf_text_tests COMMAND ssf_text_tests --gtest_color=no)

# The fuzzer reads any bytes, writes what it read and reads that again; both readings must agree
# and the second writing must give the same bytes. libFuzzer needs clang.
set(VK_SSF_FUZZ_SOURCE ${CMAKE_SOURCE_DIR}/tests/settings/text/ssf_fuzz.cpp)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_executable(ssf_fuzz ${VK_SSF_FUZZ_SOURCE} ${VK_SSF_TEXT_SOURCES})
  target_include_directories(ssf_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(ssf_fuzz PRIVATE -fsanitize=fuzzer,address)
  target_link_options(ssf_fuzz PRIVATE -fsanitize=fuzzer,address)
else()
  find_program(VK_CLANGXX NAMES clang++ clang++-14)
  if(VK_CLANGXX)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/fuzz/ssf_fuzz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fuzz
      COMMAND ${VK_CLANGXX} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined
              -I${CMAKE_SOURCE_DIR}/src ${VK_SSF_FUZZ_SOURCE} ${VK_SSF_TEXT_SOURCES}
              -o ${CMAKE_BINARY_DIR}/fuzz/ssf_fuzz
      DEPENDS ${VK_SSF_FUZZ_SOURCE} ${VK_SSF_TEXT_SOURCES}
              ${VK_SSF_TEXT_DIR}/ssf_document.h ${VK_SSF_TEXT_DIR}/ssf_tables.h
      COMMENT "Building the setting-file fuzzer with clang")
    add_custom_target(ssf_fuzz_build ALL DEPENDS ${CMAKE_BINARY_DIR}/fuzz/ssf_fuzz)
  else()
    message(STATUS "clang++ not found: the setting-file fuzzer is not built")
  endif()
endif()

# Warnings are errors in every build and every folder.
add_library(vk_warnings INTERFACE)
target_compile_options(vk_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Werror -Wshadow -Wcast-align -Wunused
  -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough>
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast
  -Wsuggest-override>)

# GCC 12 reports overlapping copies inside std::string's own concatenation at -O3 on 32-bit
# targets, where there are none; the check is off rather than every such expression rewritten.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vk_warnings INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
endif()

# Warnings are errors in every build and every folder.
add_library(vk_warnings INTERFACE)
target_compile_options(vk_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Werror -Wshadow -Wcast-align -Wunused
  -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough>
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast
  -Wsuggest-override>)

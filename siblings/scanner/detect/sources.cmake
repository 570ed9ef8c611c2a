# The detection that the virtual scanner answers its detection requests with.
target_sources(VkUtwb PRIVATE ${CMAKE_CURRENT_LIST_DIR}/detect.cpp)
target_include_directories(VkUtwb PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The detection that the virtual scanner answers its detection requests with.
target_sources(VkUtwb PRIVATE ${CMAKE_CURRENT_LIST_DIR}/detect.cpp ${CMAKE_CURRENT_LIST_DIR}/detect_slots.cpp)
target_include_directories(VkUtwb PRIVATE ${CMAKE_CURRENT_LIST_DIR})

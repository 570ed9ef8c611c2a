set(VK_ORIENTATION_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/analysis_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/face_detector_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/features_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_test.cpp
)

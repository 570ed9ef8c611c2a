# Flags shared by both Windows builds.
add_compile_options(-msse2 -mfpmath=sse -fno-strict-aliasing)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601
                        _WIN32_IE=0x0700 STRICT)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(VK_ARCH x86)
  add_compile_definitions(VK_LAYOUT_CHECKS=1)
else()
  set(VK_ARCH x64)
  # The 64-bit build is the one the tests are hardened in: a fault stops at once instead of running on.
  add_compile_options(-fsanitize=undefined -fsanitize-undefined-trap-on-error -fstack-protector-strong)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

# Static runtime, so that the folder needs no MinGW DLL; ASLR and DEP on.
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--dynamicbase -Wl,--nxcompat)
if(VK_ARCH STREQUAL x64)
  add_link_options(-Wl,--high-entropy-va -fstack-protector-strong)
endif()
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -O coff -c 1252")

add_library(vk_windows_libs INTERFACE)
target_link_libraries(vk_windows_libs INTERFACE vk_warnings comctl32 comdlg32 gdi32 user32 shell32
                      shlwapi ole32 oleaut32 uuid advapi32 version msimg32 windowscodecs)

# Every library that carries the C runtime gives back what the static runtimes keep when a host
# unloads it (src/platform/runtime_release.cpp); called once the whole tree has been added.
add_library(vk_runtime_release OBJECT ${CMAKE_SOURCE_DIR}/src/platform/runtime_release.cpp)
target_link_libraries(vk_runtime_release PRIVATE vk_warnings)

function(vk_release_runtime_in_libraries directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(options ${target} LINK_OPTIONS)
    if(type STREQUAL SHARED_LIBRARY AND NOT "${options}" MATCHES "-nostdlib")
      target_link_libraries(${target} PRIVATE vk_runtime_release)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    vk_release_runtime_in_libraries(${folder})
  endforeach()
endfunction()

# The TRVA driver build, part of trvainstlib (include()d by this folder's
# CMakeLists.txt).
target_sources(trvainstlib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/trvabuild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trvabuild_install.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trvabuild_lvis.cpp)

# The version check of find_package(lexomat): that of find_package(Lexomat).
include(${CMAKE_CURRENT_LIST_DIR}/LexomatConfigVersion.cmake)

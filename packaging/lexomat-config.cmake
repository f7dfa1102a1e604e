# find_package(lexomat), in the lower case of the namespace, the headers and the programs: the
# same package as find_package(Lexomat).
include(${CMAKE_CURRENT_LIST_DIR}/LexomatConfig.cmake)

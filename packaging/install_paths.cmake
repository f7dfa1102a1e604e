# Where the installed parts go, and the two helpers that the libraries' and programs' folders use.
# Headers land under include/lexomat, and callers name them <lexomat/toolkit/vtext.h> with the
# one include folder include: the folders toolkit/ and base/ stay out of a caller's own names.
set(LEXOMAT_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/lexomat)
set(LEXOMAT_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Lexomat)
set(LEXOMAT_PYTHON_INSTALL_DIR lib/python3/dist-packages
    CACHE STRING "Where the Python module goes, relative to the prefix")

# Makes target one of the installed libraries, Lexomat::<exportName>, with a versioned SONAME
# and the listed headers (from the target's folder) as its public ones.
function(lexomat_public_headers target exportName)
  set(headers ${ARGN})
  list(TRANSFORM headers PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  # Plain files rather than a header file set, whose install would hand callers the include
  # folder include/lexomat as well.
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  install(FILES ${headers} DESTINATION ${LEXOMAT_INSTALL_INCLUDEDIR}/${folder})
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${exportName}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    POSITION_INDEPENDENT_CODE ON)
  add_library(Lexomat::${exportName} ALIAS ${target})
  install(TARGETS ${target} EXPORT LexomatTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endfunction()

# Lets an installed binary in installDir (relative to the prefix) find the installed libraries
# wherever the prefix is, unless they are in a folder the loader searches anyway (/usr/lib/...).
function(lexomat_install_rpath target installDir)
  if("${CMAKE_INSTALL_FULL_LIBDIR}" IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES OR
     NOT BUILD_SHARED_LIBS)
    return()
  endif()
  file(RELATIVE_PATH toLibs /${installDir} /${CMAKE_INSTALL_LIBDIR})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${toLibs}")
endfunction()

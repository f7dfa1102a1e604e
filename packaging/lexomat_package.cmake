# cpack -G DEB: one package, lexomat, with the programs, the libraries, their headers, CMake and
# pkg-config files, the Python module, the manual pages, the desktop entry and the icon. Build
# with -DCMAKE_INSTALL_PREFIX=/usr so that the paths are Debian's.
set(CPACK_PACKAGE_NAME lexomat)
set(CPACK_PACKAGE_VENDOR "Lexomat")
set(CPACK_PACKAGE_CONTACT "Lexomat developers <lexomat@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Text library of a Russian-language chat bot, with its test bench and CLI")
set(CPACK_PACKAGE_DESCRIPTION
    "Texts of Windows-1251 bytes and vText (splitting, phrases, letters, look-alikes,\n\
transliteration, keyboard layout repair), the question-and-answer base vBot, the bench window\n\
lexomat, the command lexomat-cli, C++ headers with CMake and pkg-config files, and the Python\n\
module lexomat.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds the package's own libraries in its staging tree.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The extension module is built for one Python version.
if(LEXOMAT_BUILD_PYTHON)
  math(EXPR next_minor "${Python_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}), python3 (<< ${Python_VERSION_MAJOR}.${next_minor})")
endif()
# The window's X11 platform plugin and the font its alias names.
if(LEXOMAT_BUILD_BENCH)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, fonts-liberation")
endif()
include(CPack)

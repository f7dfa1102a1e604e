# cmake --build BUILD --target deb: the Debian packages in BUILD/deb. packaging/build-deb makes
# them from this source tree in a build of their own (prefix /usr, dpkg-buildflags, Debian's
# python3), whatever this build's own configuration.
add_custom_target(deb
  COMMAND ${PROJECT_SOURCE_DIR}/packaging/build-deb ${PROJECT_BINARY_DIR}/deb
  COMMENT "Building the Debian packages into ${PROJECT_BINARY_DIR}/deb"
  USES_TERMINAL VERBATIM)

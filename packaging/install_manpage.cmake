# Run by cmake --install: writes lexomat-cli's manual page for the prefix being installed to,
# whatever prefix the build was configured with. The caller sets LEXOMAT_MANPAGE (the page built
# with the configured data folder LEXOMAT_CONFIGURED_DATADIR, hyphens escaped as roff wants),
# LEXOMAT_MANPAGE_FOR_INSTALL and LEXOMAT_DATADIR (the data folder as configured, relative to the
# prefix or absolute).
set(datadir "${LEXOMAT_DATADIR}")
if(NOT IS_ABSOLUTE "${datadir}")
  set(datadir "${CMAKE_INSTALL_PREFIX}/${datadir}")
endif()
string(REPLACE "-" "\\-" datadir "${datadir}")
file(READ "${LEXOMAT_MANPAGE}" page)
string(REPLACE "${LEXOMAT_CONFIGURED_DATADIR}/" "${datadir}/" page "${page}")
file(WRITE "${LEXOMAT_MANPAGE_FOR_INSTALL}" "${page}")

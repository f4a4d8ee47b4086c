# ---- Debian package: cmake --build BUILD --target package (or cpack -G DEB in BUILD) ----
# Gives orvask_<version>_<arch>.deb. The library dependencies come from the binaries
# (dpkg-shlibdeps, package dpkg-dev); the views draw with the DejaVu faces, the speed caption
# with the condensed one.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvask)
set(CPACK_PACKAGE_VENDOR "Orvask developers")
set(CPACK_PACKAGE_CONTACT "Orvask developers <orvask@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "compute and plot a space probe's flight from the Earth to the Moon")
# Lines of the extended description at most 79 characters (Debian policy).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Orvask computes the flight of a space probe from a parking orbit round the
Earth to the Moon and plots it in an overview and in close-ups of the Moon's
and the Earth's vicinity. The model is planar: Earth and Moon move on circles
round their common centre of mass, the probe under the gravity of both,
integrated with the fourth-order Runge-Kutta method. The user interface is
German.
.
orvask-cli runs the same computation without a window and prints its figures,
its step-control log and its track, or writes the views as pictures; its
sweeps over start speed and start angle split into parts for several machines
or a Slurm cluster.
.
orvask-explorer shows a map of the flights over start speed and start angle,
computed on all cores, and the flight of any point of it.
.
The Python module orvask runs the same flights, sweeps and searches from Python
and returns them as NumPy arrays.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra, qt6-translations-l10n")
# The Python module, when built, is in the package too: it needs its Python and NumPy.
get_property(python_depends GLOBAL PROPERTY ORVASK_PYTHON_DEPENDS)
if(python_depends)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${python_depends}")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")

# Debian's documentation files: the machine-readable copyright, the changelog (gzip -9 -n, as
# for the manual pages) and the Slurm job array as an example.
set(ORVASK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/orvask)
set(changelog ${PROJECT_SOURCE_DIR}/assets/debian/changelog)
set(changelog_gz ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${changelog} > ${changelog_gz}
  DEPENDS ${changelog}
  VERBATIM)
add_custom_target(orvask-changelog ALL DEPENDS ${changelog_gz})
install(FILES assets/debian/copyright ${changelog_gz} DESTINATION ${ORVASK_DOC_DIR})
install(PROGRAMS docs/sweep-slurm.sh DESTINATION ${ORVASK_DOC_DIR}/examples)

include(CPack)

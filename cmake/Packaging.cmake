# ---- Debian package: cmake --build BUILD --target package (or cpack -G DEB in BUILD) ----
# Gives orvask_<version>_<arch>.deb. The library dependencies come from the binaries
# (dpkg-shlibdeps, package dpkg-dev); the views draw with the DejaVu faces, the speed caption
# with the condensed one.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvask)
set(CPACK_PACKAGE_VENDOR "Orvask developers")
set(CPACK_PACKAGE_CONTACT "Orvask developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "compute and plot a space probe's flight from the Earth to the Moon")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Orvask computes the flight of a space probe from a parking orbit round the Earth to the
Moon and plots it in an overview and in close-ups of the Moon's and the Earth's vicinity.
The model is planar: Earth and Moon move on circles round their common centre of mass, the
probe under the gravity of both, integrated with the fourth-order Runge-Kutta method. The
user interface is German.
.
orvask-cli runs the same computation without a window and prints its figures, its
step-control log and its track, or writes the views as pictures.
.
orvask-explorer shows a map of the flights over start speed and start angle, computed on all
cores, and the flight of any point of it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
include(CPack)

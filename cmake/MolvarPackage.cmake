# `cpack -G DEB` in the build folder makes molvar_VERSION-RELEASE_ARCH.deb from the install rules of data/.
# Its dependencies come from the libraries the two programs link (dpkg-shlibdeps), plus the image plugin
# that reads the embedded WebP textures, which nothing links. It recommends Mesa's drivers and Qt's
# Wayland platform, without which a Wayland desktop runs the window through XWayland.
set(CPACK_PACKAGE_NAME molvar)
set(CPACK_PACKAGE_VENDOR Molvar)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Molvar <maintainers@molvar.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "physical destruction sandbox")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://molvar.app/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Strip keeps the compiler's version notes in `.comment`; Debian's packages go without them.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/MolvarPackageStrip.cmake")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${MOLVAR_PACKAGE_RELEASE}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, qt6-wayland")
# CPack puts the summary first and indents the rest as Debian's long description.
set(CPACK_PACKAGE_DESCRIPTION
    "Molvar builds scenes of modules and structures in concrete, brick, wood,\n"
    "metal, glass, stone and ceramic, and breaks them in a real-time rigid-body\n"
    "simulation: pieces split into shards, bonds snap, and every impact raises\n"
    "its material's sound and dust. Scenes are saved, replayed and exported as\n"
    "files. molvar-cli runs the same scenes, simulation and renderer from the\n"
    "command line.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})

set(CPACK_GENERATOR DEB)
include(CPack)

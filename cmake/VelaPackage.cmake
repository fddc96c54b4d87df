# A quick Debian package from the build tree, made by scripts/package with CPack; the package for
# the distribution is built from debian/ by dpkg-buildpackage. Its dependencies are computed by
# dpkg-shlibdeps from the libraries the programs and the engine link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vela-converter)
set(CPACK_PACKAGE_VENDOR "Vela Converter")
set(CPACK_PACKAGE_CONTACT "Vela Converter Team <team@vela-converter.org>")
# The summary and the long description come from debian/control, so both packages say the same.
file(READ ${CMAKE_SOURCE_DIR}/debian/control VELA_CONTROL)
string(REGEX MATCH "\nDescription: ([^\n]*)\n(( [^\n]*\n)*)" VELA_DESCRIPTION "${VELA_CONTROL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_MATCH_1}")
string(REGEX REPLACE "(^|\n) " "\\1" VELA_DESCRIPTION "${CMAKE_MATCH_2}")
string(STRIP "${VELA_DESCRIPTION}" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The engine lives in a private folder; dpkg-shlibdeps must be told where to find it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
# The fixed fonts of the movie player; their italic faces, Wayland sessions, the videos folder of
# the user's desktop and a program that opens the help page.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-extra, qt6-wayland, xdg-user-dirs, xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/debian/control)

# Every install carries the licence and the history, where Debian keeps them.
set(VELA_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${VELA_CHANGELOG}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/debian/changelog > ${VELA_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/debian/changelog
  VERBATIM)
add_custom_target(vela_package_docs ALL DEPENDS ${VELA_CHANGELOG})
add_dependencies(vela_installed_files vela_package_docs)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${VELA_CHANGELOG} DESTINATION ${VELA_INSTALL_SHARE}/doc/vela-converter)

# The Debian package, built by scripts/package with CPack. Its dependencies are computed by
# dpkg-shlibdeps from the libraries the programs and the engine link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vela-converter)
set(CPACK_PACKAGE_VENDOR "Vela Converter")
set(CPACK_PACKAGE_CONTACT "Vela Converter developers <vela@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Video converter for portable players")
set(CPACK_PACKAGE_DESCRIPTION
    "Converts video files and Flash movies into videos that portable players play (iPod, PSP,\n\
PDA, Apple TV, MP4, 3GP), with presets per player, a preview that chooses the part to\n\
convert, and transfer to a PSP memory stick. vela-convert does the same from a terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The engine lives in a private folder; dpkg-shlibdeps must be told where to find it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
# Sound in the preview, Wayland sessions and the videos folder of the user's desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-user-dirs")
set(CPACK_STRIP_FILES ON)
include(CPack)

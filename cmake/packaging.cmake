# Installation and the Debian package. The version everywhere (the banner, the
# manual page, the package) is the project version and nothing else.
include(GNUInstallDirs)

configure_file(${PROJECT_SOURCE_DIR}/man/xfertime.1.in ${PROJECT_BINARY_DIR}/man/xfertime.1 @ONLY)

install(TARGETS xfertime RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/man/xfertime.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME xfertime)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list files with their estimated serial-line transfer times")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "xfertime lists files like a DOS directory listing and shows beside each one how long it would\n"
       "take to send over a serial modem line with Xmodem, Rxmodem, Telink, Ymodem or Kermit at 300 to\n"
       "19200 baud. A size mode prints the same estimates for bare byte counts.")
set(CPACK_PACKAGE_CONTACT "The xfertime project maintainers")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The xfertime project maintainers")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

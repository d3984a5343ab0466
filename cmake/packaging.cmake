# Installation and the Debian package. The version everywhere (the banner, the
# manual page, the changelog, the package) is the project version and nothing
# else. Whoever builds the package names themselves as its maintainer.
include(GNUInstallDirs)

set(XFERTIME_PACKAGE_MAINTAINER "xfertime builder <builder@example.org>" CACHE STRING
    "Name and e-mail address of whoever builds the Debian package (its Maintainer field and changelog trailer)")

# The manual page: plain for the tests and for reading in the build tree,
# compressed the way Debian installs pages (-n: no name or time in the header,
# so the same page always gives the same bytes).
configure_file(${PROJECT_SOURCE_DIR}/man/xfertime.1.in ${PROJECT_BINARY_DIR}/man/xfertime.1 @ONLY)

# The changelog, top entry this version, signed by the package's maintainer.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)

# The copyright file in Debian's machine-readable format, its licence text
# taken from LICENSE (past the title and copyright lines), one space in, with
# "." for a blank line.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(FIND "${license}" "Permission is hereby granted" licence_start)
string(SUBSTRING "${license}" ${licence_start} -1 license)
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(XFERTIME_LICENSE_TEXT " ${license}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright @ONLY)

add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/man/xfertime.1.gz
  COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/man/xfertime.1 > ${PROJECT_BINARY_DIR}/man/xfertime.1.gz
  DEPENDS ${PROJECT_BINARY_DIR}/man/xfertime.1
  VERBATIM)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
  COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/doc/changelog > ${PROJECT_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog
  VERBATIM)
add_custom_target(xfertime_documents ALL
  DEPENDS ${PROJECT_BINARY_DIR}/man/xfertime.1.gz ${PROJECT_BINARY_DIR}/doc/changelog.gz)

install(TARGETS xfertime RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cmake --install --strip, and the package) also drops the
# compiler's version notes, as Debian's own stripping does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/xfertime\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${PROJECT_BINARY_DIR}/man/xfertime.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The README and its accuracy chart and tables go with the copyright file: the banner and
# the manual's REPORTING BUGS send users there.
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
              ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Where the README's picture of it points; the measured tables beside them.
install(FILES ${PROJECT_SOURCE_DIR}/images/accuracy.svg DESTINATION ${CMAKE_INSTALL_DOCDIR}/images)
install(FILES ${PROJECT_SOURCE_DIR}/doc/accuracy.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/completion/xfertime.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME xfertime)
install(FILES ${PROJECT_SOURCE_DIR}/completion/_xfertime
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${PROJECT_SOURCE_DIR}/completion/xfertime.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME xfertime)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list files with their estimated serial-line transfer times")
# Debian wraps nothing itself: every line of the long description stays
# within 80 columns once the package format's leading space is added.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "xfertime lists files the way a DOS directory listing does and shows\n"
       "beside each one how long it would take to send over a serial modem line\n"
       "with Xmodem, Rxmodem, Telink, Ymodem, Kermit, Zmodem or Xmodem-1K at\n"
       "50 to 16000000 baud.\n"
       "It can close with the totals, and a size mode prints the same estimates\n"
       "for bare byte counts. Names are found without regard to case, with DOS\n"
       "paths and DOS wildcard matching.")
set(CPACK_PACKAGE_CONTACT "${XFERTIME_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${XFERTIME_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_XFERTIME_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/package_time.cmake")
include(CPack)

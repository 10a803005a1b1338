# Installing and packaging: `cmake --install build --prefix P` and `cpack -G DEB` from
# the build tree.
#
#   P/bin/                    tallywick, tallyutil
#   P/share/tallywick/        TALLYWK.HLP and the delivered files CHK_FORM/CHK_NAME
#                             (.DAT, .K01); the program finds them relative to itself
#                             (platform/program_files.h), so any prefix works
#   P/share/man/man1/         tallywick.1, tallyutil.1 (doc/*.1.in with the version)
#   P/share/doc/tallywick/    README.md (with the key table)

install(TARGETS tallywick tallyutil RUNTIME DESTINATION bin)
install(FILES ${CMAKE_BINARY_DIR}/TALLYWK.HLP
              ${CMAKE_BINARY_DIR}/CHK_FORM.DAT ${CMAKE_BINARY_DIR}/CHK_FORM.K01
              ${CMAKE_BINARY_DIR}/CHK_NAME.DAT ${CMAKE_BINARY_DIR}/CHK_NAME.K01
        DESTINATION share/tallywick)
foreach(page tallywick.1 tallyutil.1)
  configure_file(${PROJECT_SOURCE_DIR}/doc/${page}.in ${CMAKE_BINARY_DIR}/doc/${page} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/doc/${page} DESTINATION share/man/man1)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/tallywick)

# The Debian package: tallywick_VERSION_ARCH.deb, installed under /usr. The shared
# libraries it needs (libc, libstdc++) become its dependencies through
# dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME tallywick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tallywick")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen checkbook program for the terminal")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tallywick developers <tallywick@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# lp, for TALLYWICK_PRINTER='|lp'.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
set(CPACK_PACKAGE_DESCRIPTION
    "Tallywick keeps checkbook registers: checks, deposits, withdrawals and\n\
service charges in date order with a running balance. It reconciles against\n\
a bank statement, remembers checks, prints checks on continuous check forms\n\
and the register as a paged report. tallyutil checks, packs, exports and\n\
imports its files from the shell and matches downloaded bank statements.")
include(CPack)

# Installation layout and the Debian package.
#
#   <prefix>/bin/slicegame                        the game
#   <prefix>/bin/slicedrop -> slicegame           the command players type
#   <prefix>/share/slicegame/assets/levels/       level files (GameRuntime::FindAssetsFolder looks
#                                                 here, beside ../share of the real executable)
#   <prefix>/share/applications/slicedrop.desktop the desktop menu entry
#   <prefix>/share/icons/hicolor/<n>x<n>/apps/slicedrop.png   icons rendered by tools/icon
#   <prefix>/share/doc/slicedrop/copyright        where the game and its parts come from
#
#   cmake --install build/release --prefix /opt/slicedrop     a local install
#   (cd build/release && cpack)                               build/release/slicedrop_<v>_<arch>.deb
include(GNUInstallDirs)

set(SLICE_PACKAGE_NAME slicedrop)
set(SLICE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/slicegame)

install(TARGETS slicegame RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The command name as a relative symlink made in the build tree; installing copies the link.
set(slice_link ${CMAKE_CURRENT_BINARY_DIR}/packaging/${SLICE_PACKAGE_NAME})
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packaging)
file(CREATE_LINK slicegame ${slice_link} SYMBOLIC)
install(PROGRAMS ${slice_link} DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/levels DESTINATION ${SLICE_DATA_DIR}/assets
        FILES_MATCHING PATTERN "*.json" PATTERN "README.md")

install(FILES ${CMAKE_SOURCE_DIR}/packaging/slicedrop.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
if(TARGET slice_icons)
  foreach(size IN LISTS SLICE_ICON_SIZES)
    install(FILES ${SLICE_ICON_DIR}/slicedrop-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${SLICE_PACKAGE_NAME}.png)
  endforeach()
else()
  message(WARNING "Packaging: tools/icon is not part of the build; the package has no icon")
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${SLICE_PACKAGE_NAME})

# ---------------------------------------------------------------- CPack: the .deb
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SLICE_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Slice & Blend team")
set(CPACK_PACKAGE_CONTACT "Slice & Blend team <team@slicedrop.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual physics slicing game: one straight stroke, then gravity")
set(CPACK_PACKAGE_DESCRIPTION "Slice & Blend is a portrait, one-finger physics slicing game. Draw one straight\nstroke; every item it crosses is cut along it, the pieces fall into a blender\nand fill the level's progress. Start it from the desktop menu or as 'slicedrop'.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The font the game draws its texts with is read at run time, so no tool can see it: always
# named. The libraries come from dpkg-shlibdeps (dpkg-dev), versioned as the binary needs them;
# without it, the same list by hand.
find_program(SLICE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SLICE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libsdl2-2.0-0, libsdl2-mixer-2.0-0, libsdl2-ttf-2.0-0, libsdl2-image-2.0-0, libbox2d2, libstdc++6, libgcc-s1, libc6, fonts-dejavu-core")
endif()
include(CPack)

# The Debian packages (cpack -G DEB in the build folder; the package preset builds for
# /usr): one per install part, their dependencies on libraries worked out from the
# binaries by dpkg-shlibdeps, and on each other at this exact version.
set(GLIMMERIX_PACKAGE_MAINTAINER "entglimmerix developers <maintainers@entglimmerix.invalid>" CACHE STRING
  "Maintainer field of the Debian packages")

# Every package's /usr/share/doc/<package>: the copyright file and a Debian changelog
# (a native package's changelog.gz) naming this release.
set(_changelog ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog)
foreach(_part runtime sandbox development)
  string(TOUPPER ${_part} _upper)
  set(_package ${GLIMMERIX_${_upper}_PACKAGE})
  set(GLIMMERIX_CHANGELOG_PACKAGE ${_package})
  configure_file(debian/changelog.in ${_changelog}.${_package} @ONLY)
  add_custom_command(
    OUTPUT ${_changelog}.${_package}.gz
    COMMAND ${GLIMMERIX_GZIP} -9nkf ${_changelog}.${_package}
    DEPENDS ${_changelog}.${_package}
    VERBATIM)
  list(APPEND _changelogs ${_changelog}.${_package}.gz)
  install(FILES debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${_package} COMPONENT ${_part})
  install(FILES ${_changelog}.${_package}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${_package}
    RENAME changelog.gz COMPONENT ${_part})
endforeach()
# The lintian tags that do not apply, each with its reason in the file.
install(FILES debian/${GLIMMERIX_RUNTIME_PACKAGE}.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME ${GLIMMERIX_RUNTIME_PACKAGE} COMPONENT runtime)
add_custom_target(glimmerix_debian_changelogs ALL DEPENDS ${_changelogs})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${GLIMMERIX_RUNTIME_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${GLIMMERIX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${GLIMMERIX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime sandbox development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${GLIMMERIX_RUNTIME_PACKAGE})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "badge and info card component of a voice and live-streaming chat client
The entglimmerix component is a plug-in library that a chat client (the host)
loads and drives through its exported function createComInstance. Inside a
channel it draws singer-level, noble, heart and live-notice badges beside users
and opens a small info card when the pointer rests on a badge, filled from the
backend's binary protocol, an HTTP level service and downloaded pictures.
.
This package holds the component, in its own plug-in folder, and the host
libraries it and the reference host kit run on.")

set(CPACK_DEBIAN_SANDBOX_PACKAGE_NAME ${GLIMMERIX_SANDBOX_PACKAGE})
set(CPACK_DEBIAN_SANDBOX_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_SANDBOX_DEPENDS runtime)
# The windowing system plug-ins of Qt are loaded at run time, not linked.
set(CPACK_DEBIAN_SANDBOX_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_SANDBOX_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_DEBIAN_SANDBOX_PACKAGE_SUGGESTS "xvfb, xdotool")
set(CPACK_COMPONENT_SANDBOX_DESCRIPTION "desktop host client and tools for the entglimmerix component
glimmerix-sandbox is a desktop chat client with the entglimmerix component
loaded into it: a channel whose rows carry the component's badges, the on-air
card and the mic queue, a host panel, and panes with every log line, frame and
HTTP request, against an embedded backend simulator. Resting the pointer on a
badge opens the component's info card.
.
The package also holds glimmerix-host (the headless scenario runner, with
example scenarios), glimmerix-backend (the backend simulator) and
glimmerix-wire (packs requests and decodes backend frames).")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${GLIMMERIX_DEVELOPMENT_PACKAGE})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "qt6-base-dev (>= 6.4)")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "host interface and host kit for hosts of the entglimmerix component
The headers of the host interfaces that the entglimmerix component is driven
through, and the reference host kit (every host service, the service
connection, the row painter, the library loader) as a static library with a
CMake package: find_package(GlimmerixHostKit) gives the target
Glimmerix::HostKit and the variable GlimmerixHostKit_COMPONENT_LIBRARY, the
installed component.")

include(CPack)

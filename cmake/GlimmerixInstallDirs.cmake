# Where an install puts the project (GNUInstallDirs; below the prefix):
#   GLIMMERIX_INSTALL_PLUGINDIR   the component alone, in a plug-in folder of its own; a
#                                 resource file the component reads beside itself goes
#                                 here too (one install(FILES ...) line)
#   GLIMMERIX_INSTALL_LIBRARYDIR  the host's libraries (the stand-ins under platform/) and
#                                 the host kit's archives: private, not on the system's
#                                 library path
#   GLIMMERIX_INSTALL_INCLUDEDIR  the host interface and host kit headers
#   GLIMMERIX_INSTALL_CMAKEDIR    the GlimmerixHostKit CMake package
include(GNUInstallDirs)
set(GLIMMERIX_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/entglimmerix)
set(GLIMMERIX_INSTALL_LIBRARYDIR ${CMAKE_INSTALL_LIBDIR}/glimmerix)
set(GLIMMERIX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/glimmerix)
set(GLIMMERIX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/GlimmerixHostKit)

# Installed binaries find the project's libraries relative to themselves ($ORIGIN), so
# no installed file names the build folder or the prefix. This default serves the
# libraries in GLIMMERIX_INSTALL_LIBRARYDIR; the component and the programs get theirs
# in GlimmerixInstall.cmake.
set(CMAKE_INSTALL_RPATH "$ORIGIN")

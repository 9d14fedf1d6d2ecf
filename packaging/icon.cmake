# The sandbox's icon for the desktop entry, drawn by the picture generator at each size of
# the hicolor theme it is installed into (the sizes of artwork::iconPictures()).
set(GLIMMERIX_ICON_SIZES 16 24 32 48 64 128 256)
set(_icons ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(_icon_files)
foreach(_size IN LISTS GLIMMERIX_ICON_SIZES)
  list(APPEND _icon_files ${_icons}/${_size}x${_size}/apps/glimmerix-sandbox.png)
endforeach()
add_custom_command(
  OUTPUT ${_icon_files}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:glimmerix-artwork> icon ${_icons}
  DEPENDS glimmerix-artwork
  COMMENT "Drawing the sandbox's icon"
  VERBATIM)
add_custom_target(glimmerix_icon ALL DEPENDS ${_icon_files})
foreach(_size IN LISTS GLIMMERIX_ICON_SIZES)
  install(FILES ${_icons}/${_size}x${_size}/apps/glimmerix-sandbox.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps COMPONENT sandbox)
endforeach()

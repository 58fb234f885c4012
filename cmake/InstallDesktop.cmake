# Installs the application the way a Linux desktop finds it: the programs with their
# Images folder in <prefix>/libexec/vellumo (side pictures are looked up beside the
# executable), a link to each in <prefix>/bin, the menu entry, the project file type and
# the application icon in every size resources/appicon holds (vellumo-<size>.png).
include(GNUInstallDirs)
set(VELLUMO_INSTALL_DIR ${CMAKE_INSTALL_LIBEXECDIR}/vellumo)

set(VELLUMO_INSTALL_PROGRAMS vellumo)
if(TARGET vellumo-render)
  list(APPEND VELLUMO_INSTALL_PROGRAMS vellumo-render)
endif()
install(TARGETS ${VELLUMO_INSTALL_PROGRAMS} RUNTIME DESTINATION ${VELLUMO_INSTALL_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/Images DESTINATION ${VELLUMO_INSTALL_DIR}
  FILES_MATCHING PATTERN "*.png")
foreach(program IN LISTS VELLUMO_INSTALL_PROGRAMS)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
      \"\${CMAKE_INSTALL_PREFIX}/${VELLUMO_INSTALL_DIR}/${program}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(REMOVE \"\${bin}/${program}\")
    file(CREATE_LINK \"\${target}\" \"\${bin}/${program}\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/${program} -> \${target}\")")
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/resources/vellumo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/vellumo-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME vellumo.xml)
file(GLOB VELLUMO_APP_ICONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/appicon/vellumo-*.png)
foreach(icon IN LISTS VELLUMO_APP_ICONS)
  string(REGEX MATCH "vellumo-([0-9]+)\\.png$" _ ${icon})
  if(CMAKE_MATCH_1)
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${CMAKE_MATCH_1}x${CMAKE_MATCH_1}/apps
      RENAME vellumo.png)
  endif()
endforeach()

# macOS: the program as the application bundle Vocentra.app (the Info.plist of Info.plist.in, the
# version of Version.cmake; everything the program reads is compiled in), signed ad hoc when built;
# installed with its libraries copied into the bundle (no path outside it left), and packed into a
# disk image by CPack (DragNDrop). Notarisation needs a developer identity: a release step.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Darwin")
  return()
endif()

set(VOCENTRA_BUNDLE_ID "org.vocentra.Vocentra" CACHE STRING "The application bundle's identifier")
set_target_properties(vocentra PROPERTIES
  MACOSX_BUNDLE ON
  OUTPUT_NAME Vocentra
  MACOSX_BUNDLE_INFO_PLIST ${CMAKE_CURRENT_LIST_DIR}/Info.plist.in
  MACOSX_BUNDLE_BUNDLE_NAME Vocentra
  MACOSX_BUNDLE_GUI_IDENTIFIER ${VOCENTRA_BUNDLE_ID}
  MACOSX_BUNDLE_SHORT_VERSION_STRING ${VOCENTRA_VERSION_TEXT}
  MACOSX_BUNDLE_BUNDLE_VERSION ${VOCENTRA_VERSION_NUMBER}
  MACOSX_BUNDLE_COPYRIGHT ${VOCENTRA_COPYRIGHT})

find_program(VOCENTRA_CODESIGN codesign)
if(VOCENTRA_CODESIGN)
  # Ad hoc ("-"): the bundle's contents are sealed, which a Mac with Apple silicon requires to run it.
  add_custom_command(TARGET vocentra POST_BUILD
    COMMAND ${VOCENTRA_CODESIGN} --force --sign - $<TARGET_BUNDLE_DIR:vocentra>
    VERBATIM)
endif()

install(TARGETS vocentra BUNDLE DESTINATION .)
# The libraries the program links (Homebrew's) are copied into the bundle with their names
# rewritten, and the bundle is signed again, as the rewrite breaks the signature.
install(CODE "
  include(BundleUtilities)
  set(app \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/Vocentra.app\")
  fixup_bundle(\"\${app}\" \"\" \"\")
  if(\"${VOCENTRA_CODESIGN}\")
    # The libraries first, each on its own, then the bundle that seals them.
    file(GLOB_RECURSE libs \"\${app}/Contents/*.dylib\")
    foreach(lib IN LISTS libs)
      execute_process(COMMAND \"${VOCENTRA_CODESIGN}\" --force --sign - \"\${lib}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    execute_process(COMMAND \"${VOCENTRA_CODESIGN}\" --force --sign - \"\${app}\" COMMAND_ERROR_IS_FATAL ANY)
  endif()
")

set(CPACK_GENERATOR DragNDrop)
set(CPACK_PACKAGE_NAME Vocentra)
set(CPACK_PACKAGE_VERSION ${VOCENTRA_VERSION_TEXT})
set(CPACK_PACKAGE_FILE_NAME Vocentra-${VOCENTRA_VERSION_TEXT})
set(CPACK_DMG_VOLUME_NAME Vocentra)
include(CPack)

# Installs the build into a scratch prefix and plays a short script on the installed program, with no hint of
# where the build tree is: it must find its assets under PREFIX/share/brimlab and miss none of them.
# cmake -DBUILD_DIR=... -DPREFIX=... -DSCRIPT=... -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE rc
                OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install into ${PREFIX} failed")
endif()
foreach(f bin/brimlab share/brimlab/BrimlabLevel.plist share/applications/org.brimlab.Brimlab.desktop
          share/metainfo/org.brimlab.Brimlab.metainfo.xml share/icons/hicolor/48x48/apps/brimlab.png
          share/icons/hicolor/scalable/apps/brimlab.svg share/man/man6/brimlab.6
          share/brimlab/screenshots/title.png)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=BRIMLAB_ASSET_DIR SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
          ${PREFIX}/bin/brimlab --headless --lang fr --seed 1 --data-dir ${PREFIX}/data --fresh-data
          --replay ${SCRIPT}
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed program failed (${rc}):\n${out}${err}")
endif()
if(NOT err MATCHES "assets: ${PREFIX}/share/brimlab")
  message(FATAL_ERROR "the installed program looks for its assets elsewhere:\n${err}")
endif()
if(err MATCHES "asset not found")
  message(FATAL_ERROR "the installed program misses assets:\n${err}")
endif()

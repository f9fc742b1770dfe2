# The pictures of gfx.dat: everything gfxgen draws from the sources here, into
# build/stage/gfx, where disk.txt finds them.
set(gfx_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/gfx/layout.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/gfx/icons.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/gfx/endcover.txt)
set(gfx_NAMES
  articleico.bmp b2exitdn.jpg b2exitup.jpg b2helpdn.jpg b2helpup.jpg b2layer1a.bmp b2layer1b.bmp
  b2musicdn.jpg b2musicup.jpg b2setupdn.jpg b2setupup.jpg bexitdn.jpg bexitup.jpg bhelpdn.jpg bhelpup.jpg
  bmarychadn.jpg bmarychaup.jpg bmusicdn.jpg bmusicup.jpg bsetupdn.jpg bsetupup.jpg endcover.asc
  frontcover.jpg historyico.bmp introico.bmp makingico.bmp musicico.bmp nullico.bmp polskiico.bmp
  qrsor24.bmp skin1.jpg skin2.jpg thanksico.bmp vktico.bmp)
set(gfx_STAGE ${CMAKE_BINARY_DIR}/stage/gfx)
set(gfx_FILES "")
foreach(name ${gfx_NAMES})
  list(APPEND gfx_FILES ${gfx_STAGE}/${name})
endforeach()
list(SORT gfx_FILES)
add_custom_command(OUTPUT ${gfx_FILES}
  COMMAND gfxgen ${CMAKE_CURRENT_SOURCE_DIR}/gfx ${gfx_STAGE}
  DEPENDS gfxgen ${gfx_SOURCES}
  COMMENT "Drawing the pictures of gfx.dat"
  VERBATIM)

# The studio around the engine's module: included by wasm/CMakeLists.txt after
# the korven_wasm target, it adds the deck side of the interface and writes the
# page build/web/korven-studio.html (one file: module, worker, charts, forms).

target_sources(korven_wasm PRIVATE ${CMAKE_SOURCE_DIR}/wasm/deck_wasm.cpp)

find_program(KORVEN_NODE node REQUIRED)
file(GLOB KORVEN_STUDIO_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/view/studio/*.js
     ${CMAKE_SOURCE_DIR}/view/studio/*.mjs ${CMAKE_SOURCE_DIR}/view/studio/*.html
     ${CMAKE_SOURCE_DIR}/view/studio/*.css ${CMAKE_SOURCE_DIR}/view/*.js ${CMAKE_SOURCE_DIR}/view/*.css)
get_filename_component(KORVEN_STUDIO_PAGE ${CMAKE_BINARY_DIR}/../web/korven-studio.html ABSOLUTE)
add_custom_command(
  OUTPUT ${KORVEN_STUDIO_PAGE}
  COMMAND ${KORVEN_NODE} ${CMAKE_SOURCE_DIR}/view/studio/build.mjs --engine ${CMAKE_BINARY_DIR}
          --out ${KORVEN_STUDIO_PAGE}
  DEPENDS korven_wasm ${KORVEN_STUDIO_SOURCES} ${CMAKE_SOURCE_DIR}/include/korven/deck_fields.h
          ${KORVEN_WASM_INTERFACE}
  COMMENT "Writing the studio page"
  VERBATIM)
add_custom_target(korven_studio ALL DEPENDS ${KORVEN_STUDIO_PAGE})

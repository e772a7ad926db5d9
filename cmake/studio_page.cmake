# Builds the studio page (build/web/korven-studio.html) with the wasm preset, for a
# native build that installs it: `cmake -P cmake/studio_page.cmake` from the source
# folder. A wasm build folder already configured is only brought up to date.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../build/wasm/build.ninja)
  set(step --build --preset wasm)
else()
  set(step --workflow --preset wasm)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${step} WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/..
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the wasm preset could not build the studio page")
endif()

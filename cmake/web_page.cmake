# The browser page: index.html (from web/shell.html), index.js, index.wasm and index.data (the
# packed assets and data), written straight into GLIMORA_WEB_OUT (build-web/). The word pictures
# are not packed: they are copied beside the page as plain files, and the game downloads a level's
# pictures when it needs them (pictures.txt, packed, lists them level by level).
set(GLIMORA_WEB_OUT "${CMAKE_SOURCE_DIR}/build-web" CACHE PATH "Where the page is written")
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(WEB_PACK "${CMAKE_BINARY_DIR}/pack")
file(GLOB_RECURSE WEB_CONTENT_TABLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.json)
add_custom_command(
  OUTPUT "${WEB_PACK}/data/pictures.txt"
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/web/picture_list.py ${CMAKE_SOURCE_DIR}
          "${WEB_PACK}/data/pictures.txt"
  DEPENDS ${CMAKE_SOURCE_DIR}/web/picture_list.py ${WEB_CONTENT_TABLES}
  COMMENT "Listing the word pictures level by level")
add_custom_target(glimora_web_pictures
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets/content ${GLIMORA_WEB_OUT}/content
  DEPENDS "${WEB_PACK}/data/pictures.txt"
  COMMENT "Copying the word pictures beside the page")

# The categories' picture folders stay out of the pack (the fallback pictures in content/en stay in).
file(READ ${CMAKE_SOURCE_DIR}/data/content_master.json WEB_MASTER)
string(JSON WEB_CATEGORIES LENGTH "${WEB_MASTER}")
set(WEB_EXCLUDED)
math(EXPR WEB_LAST "${WEB_CATEGORIES} - 1")
foreach(i RANGE ${WEB_LAST})
  string(JSON category MEMBER "${WEB_MASTER}" ${i})
  list(APPEND WEB_EXCLUDED "--exclude-file=*/assets/content/${category}/*")
endforeach()

add_executable(glimora src/app/web_main.cpp)
target_link_libraries(glimora PRIVATE glimora_game)
set_target_properties(glimora PROPERTIES OUTPUT_NAME index SUFFIX ".html"
                      RUNTIME_OUTPUT_DIRECTORY "${GLIMORA_WEB_OUT}")
add_dependencies(glimora glimora_web_pictures)
file(GLOB_RECURSE WEB_PACKED_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/* ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET glimora APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/library.js
             "${WEB_PACK}/data/pictures.txt" ${WEB_PACKED_FILES})
target_link_options(glimora PRIVATE
  -sUSE_SDL=0 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFETCH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sMINIFY_HTML=0 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','UTF8ToString']"
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  # Everything the game reads at start, without the word pictures.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${WEB_PACK}/data/pictures.txt@/data/pictures.txt"
  ${WEB_EXCLUDED})

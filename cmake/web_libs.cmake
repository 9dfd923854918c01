# The libraries of the browser build. The C libraries come from scripts/web-deps.sh, built with
# emscripten into GLIMORA_WEB_PREFIX; the header-only ones are Debian's own headers, reached through
# a folder of links so that the rest of the host's /usr/include stays out of the browser build.
if(NOT GLIMORA_WEB_PREFIX OR NOT EXISTS "${GLIMORA_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "GLIMORA_WEB_PREFIX must name the prefix scripts/web-deps.sh built")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${GLIMORA_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${GLIMORA_WEB_PREFIX}")

find_package(SDL2 REQUIRED CONFIG)
# SDL2_image decodes with its built-in stb_image here, but its installed package file still asks for
# libjpeg and libpng; empty stand-ins answer that.
foreach(lib JPEG::JPEG PNG::PNG)
  add_library(${lib} INTERFACE IMPORTED)
endforeach()
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
# Static builds name their targets "-static"; the game links the plain names.
foreach(lib SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer)
  if(NOT TARGET ${lib})
    add_library(${lib} INTERFACE IMPORTED)
    set_target_properties(${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}-static)
  endif()
endforeach()

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${GLIMORA_WEB_PREFIX}/lib/libsqlite3.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${GLIMORA_WEB_PREFIX}/include")
add_library(PkgConfig::UTF8PROC STATIC IMPORTED)
set_target_properties(PkgConfig::UTF8PROC PROPERTIES IMPORTED_LOCATION "${GLIMORA_WEB_PREFIX}/lib/libutf8proc.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${GLIMORA_WEB_PREFIX}/include"
                      INTERFACE_COMPILE_DEFINITIONS UTF8PROC_STATIC)

set(GLIMORA_WEB_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${GLIMORA_WEB_HEADERS}")
foreach(dir nlohmann spdlog fmt CLI tweeny)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/install-deps.sh installs it)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${GLIMORA_WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()
foreach(lib nlohmann_json::nlohmann_json spdlog::spdlog CLI11::CLI11)
  add_library(${lib} INTERFACE IMPORTED)
  set_target_properties(${lib} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GLIMORA_WEB_HEADERS}")
endforeach()
# Debian's spdlog is built against the system fmt; both are used header-only here.
set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_COMPILE_DEFINITIONS
                      "SPDLOG_HEADER_ONLY;SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY;SPDLOG_NO_THREAD_ID")
set(TWEENY_INCLUDE_DIR "${GLIMORA_WEB_HEADERS}")

# The page is downloaded before it plays: optimised for size.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
add_link_options($<$<CONFIG:Release>:-Os>)

# The browser runs one thread; exceptions use emscripten's JavaScript-based support.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_library(CURL::libcurl INTERFACE IMPORTED)  # the browser fetches through its own machinery

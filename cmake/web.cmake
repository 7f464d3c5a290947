# The browser build (scripts/build-web): the engine, the game and the web front on libraries that
# scripts/build-web compiled with emcc from Debian's sources into VH_WEB_DEPS. No emscripten port
# is used (no -sUSE_*): the script checks the generated build files for them.
set(VH_WEB_DEPS "" CACHE PATH "the prefix scripts/build-web built the libraries into")
if(NOT IS_DIRECTORY "${VH_WEB_DEPS}/lib")
    message(FATAL_ERROR "VH_WEB_DEPS must name the libraries' prefix (run scripts/build-web)")
endif()

# JavaScript exceptions: a failing hook throws, is caught and logged, and the frame goes on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
find_package(Threads REQUIRED)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${VH_WEB_DEPS}/include)
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm INTERFACE ${VH_WEB_DEPS}/include)

# Everything the engine links on the desktop, less libcurl (the page fetches instead).
add_library(vh_web_deps INTERFACE)
target_include_directories(vh_web_deps INTERFACE
    ${VH_WEB_DEPS}/include ${VH_WEB_DEPS}/include/bullet ${VH_WEB_DEPS}/include/SDL2
    ${VH_WEB_DEPS}/include/freetype2 ${VH_WEB_DEPS}/include/stb)
foreach(lib BulletDynamics BulletCollision LinearMath SDL2 freetype sqlite3 stb icuuc)
    target_link_libraries(vh_web_deps INTERFACE ${VH_WEB_DEPS}/lib/lib${lib}.a)
endforeach()
target_compile_definitions(vh_web_deps INTERFACE U_STATIC_IMPLEMENTATION)

add_subdirectory(protocol)
add_subdirectory(engine)
add_subdirectory(game)

# The page: app/web_main.cpp on the window loop; the assets packed into voxelhammer.data.
add_executable(voxelhammer_web
    app/web_main.cpp app/web_page_state.cpp app/window_loop.cpp app/missing_scene.cpp
    app/debug_overlay.cpp app/frame_pacer.cpp app/frame_stats.cpp app/gamepads.cpp
    app/window_activity.cpp)
target_link_libraries(voxelhammer_web PRIVATE vh_game vh_engine vh_web_deps)
set_target_properties(voxelhammer_web PROPERTIES OUTPUT_NAME voxelhammer SUFFIX ".html")
target_link_options(voxelhammer_web PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sFETCH=1
    -sINITIAL_MEMORY=67108864 -sMINIFY_HTML=0 -lidbfs.js
    "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=vh_web_runtime_helpers
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/app/web_library.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/app/web_pre.js"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/app/web_text_entry.js"
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/app/web_shell.html")
# The data file is packed at link time: a changed asset (a scene, a sound) links the page again.
file(GLOB_RECURSE vh_web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET voxelhammer_web APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/app/web_pre.js ${CMAKE_SOURCE_DIR}/app/web_shell.html
    ${CMAKE_SOURCE_DIR}/app/web_library.js ${CMAKE_SOURCE_DIR}/app/web_text_entry.js
    ${vh_web_assets})

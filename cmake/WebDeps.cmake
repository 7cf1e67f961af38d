# The web build's libraries: each built once with emscripten from its Debian source by
# tools/setup_web into build/web-deps/prefix, under the names the desktop build gets from
# find_package, so the rest of the build reads the same for both.
set(WOBBLE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Where tools/setup_web installed the web build's libraries")
set(_deps "${WOBBLE_WEB_DEPS}")
if(NOT EXISTS "${_deps}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "No web libraries in ${_deps}: run tools/setup_web (./dev web does)")
endif()

function(wobble_web_lib name file)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${_deps}/lib/${file}")
  if(ARGN)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
  endif()
endfunction()

wobble_web_lib(LinearMath libLinearMath.a)
wobble_web_lib(BulletCollision libBulletCollision.a)
wobble_web_lib(BulletDynamics libBulletDynamics.a)
set(BULLET_ROOT_DIR "${_deps}")
set(BULLET_INCLUDE_DIR "include/bullet")
set(RECAST_INCLUDE_DIR "${_deps}/include/recastnavigation")
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  wobble_web_lib(${lib} lib${lib}.a)
endforeach()
wobble_web_lib(SQLite::SQLite3 libsqlite3.a "${_deps}/include")
wobble_web_lib(SDL2::SDL2 libSDL2.a "${_deps}/include/SDL2")
wobble_web_lib(PkgConfig::IMGUI libimgui.a "${_deps}/include/imgui")
# WebGL 2 comes with emscripten's own GL library, linked by -sMAX_WEBGL_VERSION=2.
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
# The header-only vocabularies (GLM, nlohmann-json, stb), copied from the host's Debian
# packages by tools/setup_web.
add_library(glm::glm INTERFACE IMPORTED GLOBAL)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include/headers")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include/headers")
# Emscripten's libc++ keeps the coroutine types under std::experimental.
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)
# The loaders catch the errors they throw (a bad scene file is refused, not fatal).
add_compile_options(-fexceptions)

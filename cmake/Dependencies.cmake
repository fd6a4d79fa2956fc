# Every third-party library the game links, gathered in one interface target.
# tools/install_deps.sh installs the matching Debian packages.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(GLM REQUIRED IMPORTED_TARGET glm)
pkg_check_modules(CAL3D REQUIRED IMPORTED_TARGET cal3d)
# Debian's lua.pc points at 5.4; the scripts are written for 5.2.
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.2)
pkg_check_modules(LUABIND REQUIRED IMPORTED_TARGET luabind)

# pkg-config's bullet also pulls the dynamics; we use collision only.
find_path(BULLET_INCLUDE_DIR btBulletCollisionCommon.h PATH_SUFFIXES bullet REQUIRED)
find_library(BULLET_COLLISION_LIB BulletCollision REQUIRED)
find_library(BULLET_LINEARMATH_LIB LinearMath REQUIRED)

add_library(drovanta_deps INTERFACE)
target_link_libraries(drovanta_deps INTERFACE
    PkgConfig::EXPAT PkgConfig::SDL2 PkgConfig::SDL2MIXER PkgConfig::EPOXY PkgConfig::STB
    PkgConfig::GLM PkgConfig::CAL3D PkgConfig::LUABIND PkgConfig::LUA
    ${BULLET_COLLISION_LIB} ${BULLET_LINEARMATH_LIB} Threads::Threads ${CMAKE_DL_LIBS})
# Third-party headers are system headers: their warnings are not ours.
target_include_directories(drovanta_deps SYSTEM INTERFACE ${BULLET_INCLUDE_DIR})
target_compile_definitions(drovanta_deps INTERFACE
    LUABIND_USE_CXX11 BOOST_BIND_GLOBAL_PLACEHOLDERS
    GLM_FORCE_CTOR_INIT GLM_FORCE_DEPTH_ZERO_TO_ONE GLM_ENABLE_EXPERIMENTAL)

find_package(GTest REQUIRED)
find_package(benchmark QUIET)

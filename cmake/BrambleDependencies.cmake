# The Debian libraries the project calls. scripts/packages.txt installs them.
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
include(GoogleTest)

# Debian's own interpreter: it is the one that sees python3-protobuf.
find_program(BRAMBLE_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

if(BRAMBLE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(BRAMBLE_BENCH)
  find_package(benchmark REQUIRED)
endif()

find_package(ZLIB REQUIRED)

# zstd from libzstd-dev (compressed tile-map layers).
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
add_library(bramble::zstd ALIAS PkgConfig::ZSTD)

# Lua 5.1 from liblua5.1-0-dev.
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
add_library(bramble::lua ALIAS PkgConfig::LUA51)

# msgpack-c from libmsgpack-dev (the scripts' MessagePack module).
pkg_check_modules(MSGPACKC REQUIRED IMPORTED_TARGET msgpack)
add_library(bramble::msgpack ALIAS PkgConfig::MSGPACKC)

# tolua++ from libtolua++5.1-dev: the runtime of the binding modules and the generator that writes them.
find_library(BRAMBLE_TOLUA_LIBRARY NAMES libtolua++5.1.a tolua++5.1 REQUIRED)
find_program(BRAMBLE_TOLUA_PROGRAM NAMES tolua++5.1 REQUIRED)
add_library(bramble_tolua INTERFACE)
target_link_libraries(bramble_tolua INTERFACE ${BRAMBLE_TOLUA_LIBRARY} bramble::lua)
add_library(bramble::tolua ALIAS bramble_tolua)

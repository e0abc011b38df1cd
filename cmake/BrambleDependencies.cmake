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

# Compiler flags shared by every target.
add_compile_options(-Wall -Wextra -ffp-contract=off)

if(BRAMBLE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(BRAMBLE_TSAN)
  if(BRAMBLE_SANITIZE)
    message(FATAL_ERROR "BRAMBLE_TSAN and BRAMBLE_SANITIZE cannot be combined: build them in separate trees")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(BRAMBLE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BRAMBLE_FUZZ needs clang (configure with CC=clang CXX=clang++)")
  endif()
  # Coverage instrumentation for all code, so the fuzzers see into the libraries they drive.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

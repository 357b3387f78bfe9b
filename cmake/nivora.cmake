# Build helpers shared by every host module.

# nivora_embed(<target> <symbol> <file>): links the bytes of <file> into
# <target> as `extern "C" const unsigned char <symbol>[]` ending at
# `<symbol>_end`. The file is an assembler dependency, so editing it rebuilds.
function(nivora_embed target symbol file)
  get_filename_component(abs "${file}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.S")
  file(WRITE "${out}.in"
    ".section .rodata\n"
    ".global ${symbol}\n"
    ".type ${symbol}, @object\n"
    ".balign 16\n"
    "${symbol}:\n"
    ".incbin \"${abs}\"\n"
    ".global ${symbol}_end\n"
    "${symbol}_end:\n"
    ".byte 0\n"
    ".section .note.GNU-stack,\"\",@progbits\n")
  configure_file("${out}.in" "${out}" COPYONLY)
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${abs}")
  target_sources(${target} PRIVATE "${out}")
endfunction()

# nivora_add_tests(<library> [extra link libraries...]): every *_test.cpp in
# the calling folder becomes part of one test binary for that library, so a
# new test file needs no build-file change.
function(nivora_add_tests lib)
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  if(NOT tests)
    return()
  endif()
  set(bin "${lib}_tests")
  add_executable(${bin} ${tests})
  target_link_libraries(${bin} PRIVATE ${lib} GTest::gtest_main GTest::gmock ${ARGN})
  target_compile_definitions(${bin} PRIVATE NIVORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${bin} DISCOVERY_MODE PRE_TEST)
endfunction()

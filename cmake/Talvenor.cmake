# talvenor_test(<name> SOURCES <files...> [LIBS <targets...>])
# One GoogleTest executable, registered with CTest under its own name.
function(talvenor_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "TALVENOR_HEADLESS=1;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    TIMEOUT 900)
endfunction()

# talvenor_layer_tests(<layer> [LIBS ...]): every .cpp in the calling folder is one executable
# test_<layer>, with the shared test kit (tests/support) and the one list of leaks that
# are the system libraries' own (tests/lsan.supp).
function(talvenor_layer_tests layer)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  talvenor_test(test_${layer} SOURCES ${srcs} LIBS ${T_LIBS} test_support)
  set_property(TEST test_${layer} APPEND PROPERTY ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
endfunction()

# talvenor_fuzzer(<name> <source> [LIBS ...]): a libFuzzer target.
function(talvenor_fuzzer name src)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

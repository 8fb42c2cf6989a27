# Warnings and sanitizers shared by every target of the project.
add_library(orlo_compile_options INTERFACE)
target_compile_options(orlo_compile_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(ORLO_WARNINGS_AS_ERRORS)
  target_compile_options(orlo_compile_options INTERFACE -Werror)
endif()
# Programs resolve every symbol at start and keep their relocations read-only afterwards.
target_link_options(orlo_compile_options INTERFACE -Wl,-z,relro -Wl,-z,now)
if(ORLO_SANITIZE)
  target_compile_options(orlo_compile_options INTERFACE -fsanitize=${ORLO_SANITIZE} -fno-omit-frame-pointer)
  target_link_options(orlo_compile_options INTERFACE -fsanitize=${ORLO_SANITIZE})
endif()
if(ORLO_FUZZ)
  # Everything the fuzz targets link is instrumented for coverage and checked by the
  # sanitizers; any finding ends the run, undefined behaviour included. Pointer overflow stays
  # recoverable only so that tests/fuzz/ubsan.supp can name one inside a library header; the
  # runs halt on every report that is not suppressed.
  target_compile_options(orlo_compile_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=all -fsanitize-recover=pointer-overflow -fno-omit-frame-pointer)
  target_link_options(orlo_compile_options INTERFACE -fsanitize=address,undefined)
endif()

# orlo_library(NAME SOURCES... [LIBS ...]): a static library of one subsystem.
function(orlo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC orlo_compile_options ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
endfunction()

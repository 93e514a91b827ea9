# LibreOffice's UNO API. libreoffice-dev ships only the base headers; the office
# API headers are generated from the installed type libraries at build time.
set(PELMARON_OFFICE_PROGRAM "/usr/lib/libreoffice/program" CACHE PATH "LibreOffice program folder")
set(PELMARON_OFFICE_SDK "/usr/lib/libreoffice/sdk" CACHE PATH "LibreOffice SDK folder")
set(_uno_out ${CMAKE_BINARY_DIR}/uno_headers)
set(_uno_stamp ${_uno_out}/.stamp)
add_custom_command(
  OUTPUT ${_uno_stamp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_uno_out}
  COMMAND ${PELMARON_OFFICE_SDK}/bin/cppumaker -O${_uno_out}
          ${PELMARON_OFFICE_PROGRAM}/types.rdb ${PELMARON_OFFICE_PROGRAM}/types/offapi.rdb
  COMMAND ${CMAKE_COMMAND} -E touch ${_uno_stamp}
  COMMENT "Generating the office API headers"
  VERBATIM)
add_custom_target(office_uno_headers DEPENDS ${_uno_stamp})

add_library(office_uno INTERFACE)
add_dependencies(office_uno office_uno_headers)
target_include_directories(office_uno SYSTEM INTERFACE ${_uno_out} /usr/include/libreoffice)
target_compile_definitions(office_uno INTERFACE LINUX UNX CPPU_ENV=gcc3)
target_link_directories(office_uno INTERFACE ${PELMARON_OFFICE_SDK}/lib)
target_link_libraries(office_uno INTERFACE uno_cppu uno_cppuhelpergcc3 uno_sal uno_salhelpergcc3)
target_link_options(office_uno INTERFACE "-Wl,-rpath,${PELMARON_OFFICE_PROGRAM}")

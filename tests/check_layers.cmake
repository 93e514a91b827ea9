# Fails when a floor includes a header of a floor above it:
# base < automation < ui < operations, stats < app.
set(_rules
  "base|automation|ui|operations|stats|app"
  "automation|ui|operations|stats|app"
  "ui|operations|stats|app"
  "operations|app"
  "stats|app")
set(_floors base automation ui operations stats)
set(_bad "")
list(LENGTH _floors _n)
math(EXPR _last "${_n} - 1")
foreach(i RANGE ${_last})
  list(GET _floors ${i} floor)
  list(GET _rules ${i} above)
  file(GLOB_RECURSE _files ${SOURCE_DIR}/${floor}/*.h ${SOURCE_DIR}/${floor}/*.cpp)
  foreach(f IN LISTS _files)
    file(STRINGS ${f} _incs REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS _incs)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" inc "${line}")
      string(REGEX MATCH "^([a-z]+)/" _m "${inc}")
      set(top "${CMAKE_MATCH_1}")
      if(top STREQUAL "" OR top STREQUAL floor)
        continue()
      endif()
      # An operations group may not include another group's headers either.
      if(top MATCHES "^(${above})$" AND NOT (floor STREQUAL "base" AND top STREQUAL "base"))
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
        string(APPEND _bad "  ${rel}: ${inc}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(_bad)
  message(FATAL_ERROR "Includes that run up the floors:\n${_bad}")
endif()

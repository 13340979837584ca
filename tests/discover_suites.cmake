# Writes the ctest entries of one test program: parts of about CHUNK tests each, whole suites
# kept together. Starting a sanitized Qt test program and its leak check at the end cost about a
# second of CPU, so one process per test spent most of a run on start-ups; parts keep the runs
# parallel, and the test output names each failed test.
# Called after each link:
#   cmake -DEXE=... -DPROGRAM=... -DOUT=... -DWORKDIR=... -DCHUNK=... -P discover_suites.cmake

execute_process(COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${result}):\n${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(script "")
set(part 0)
set(filter "")
set(size 0)
set(suite "")
set(tests "")

# One ctest entry: the tests gathered in filter.
macro(flush_part)
  if(NOT filter STREQUAL "")
    math(EXPR part "${part} + 1")
    if(part LESS 10)
      set(name "${PROGRAM}/0${part}")
    else()
      set(name "${PROGRAM}/${part}")
    endif()
    string(APPEND script "add_test([==[${name}]==] \"${EXE}\" [==[--gtest_filter=${filter}]==])\n")
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\" TIMEOUT 1200 ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  endif()
  set(filter "")
  set(size 0)
endmacro()

macro(add_to_part pattern count)
  if(filter STREQUAL "")
    set(filter "${pattern}")
  else()
    string(APPEND filter ":${pattern}")
  endif()
  math(EXPR size "${size} + ${count}")
endmacro()

# Whole suites go together while they fit; a suite larger than a part is cut into parts of its own.
macro(flush_suite)
  list(LENGTH tests count)
  if(NOT suite STREQUAL "" AND count GREATER 0)
    math(EXPR room "${CHUNK} - ${size}")
    if(count GREATER CHUNK)
      flush_part()
      foreach(test IN LISTS tests)
        add_to_part("${suite}.${test}" 1)
        if(size EQUAL CHUNK)
          flush_part()
        endif()
      endforeach()
      flush_part()
    else()
      if(count GREATER room)
        flush_part()
      endif()
      add_to_part("${suite}.*" ${count})
    endif()
  endif()
  set(tests "")
endmacro()

foreach(line IN LISTS lines)
  # Comments name a typed or parameterised test's value.
  string(REGEX REPLACE "[ ]+#.*$" "" line "${line}")
  if(line MATCHES "^  ([^ ]+)$")
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_")
      list(APPEND tests "${test}")
    endif()
  elseif(line MATCHES "^([^ ]+)\\.$")
    set(next "${CMAKE_MATCH_1}")
    flush_suite()
    set(suite "${next}")
    if(suite MATCHES "(^|/)DISABLED_")
      set(suite "")
    endif()
  endif()
endforeach()
flush_suite()
flush_part()

file(WRITE "${OUT}.new" "${script}")
file(RENAME "${OUT}.new" "${OUT}")

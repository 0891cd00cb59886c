# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the package's changelog, in the Debian changelog format, from the
# project's version history: one entry for this version, one item per commit
# (newest first), signed with the date of the newest commit so that the same
# sources give the same file. Without a git history the entry says so.
# cmake -DSOURCE=dir -DOUT=file -DVERSION=v -DMAINTAINER=m -P Changelog.cmake
find_package(Git QUIET)
set(_subjects "")
set(_date "")
if(GIT_FOUND AND EXISTS "${SOURCE}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE}" log --no-merges --format=%s
                  OUTPUT_VARIABLE _subjects RESULT_VARIABLE _rc ERROR_QUIET)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE}" log -1 --format=%aD
                  OUTPUT_VARIABLE _date ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _rc EQUAL 0)
    set(_subjects "")
  endif()
endif()
if(_date STREQUAL "")
  set(_date "Tue, 15 Dec 2026 00:00:00 +0000")
endif()
if(_subjects STREQUAL "")
  set(_subjects "Built from sources without their version history.\n")
endif()

# Items wrapped at 78 columns: "  * " on the first line, four spaces after.
string(REPLACE ";" "," _subjects "${_subjects}")
string(REPLACE "\n" ";" _lines "${_subjects}")
set(_body "")
foreach(_line IN LISTS _lines)
  string(STRIP "${_line}" _line)
  if(_line STREQUAL "")
    continue()
  endif()
  string(REPLACE " " ";" _words "${_line}")
  set(_out "  *")
  set(_current "  *")
  foreach(_w IN LISTS _words)
    string(LENGTH "${_current} ${_w}" _len)
    if(_len GREATER 78 AND NOT _current STREQUAL "  *" AND NOT _current STREQUAL "   ")
      string(APPEND _out "\n")
      set(_current "   ")
      string(APPEND _out "   ")
    endif()
    string(APPEND _out " ${_w}")
    string(APPEND _current " ${_w}")
  endforeach()
  string(APPEND _body "${_out}\n")
endforeach()

file(WRITE "${OUT}" "zodidavudozi (${VERSION}) unstable; urgency=medium\n\n${_body}\n -- ${MAINTAINER}  ${_date}\n")

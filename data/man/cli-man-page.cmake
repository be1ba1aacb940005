# Writes scope-cli's man page from its own help texts, so the two cannot drift apart: the
# overview of `scope-cli --help`, then every command's `scope-cli COMMAND --help`.
# cmake -DCLI=<scope-cli> -DVERSION=<version> -DOUTPUT=<scope-cli.1> -P cli-man-page.cmake

# Roff text: backslashes and minus signs escaped, no line taken for a request.
function(roff text variable)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

function(help variable)
  execute_process(COMMAND ${CLI} ${ARGN} --help OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CLI} ${ARGN} --help: status ${status}")
  endif()
  set(${variable} "${out}" PARENT_SCOPE)
endfunction()

help(overview)
string(REGEX MATCH "\ncommands:\n(.*)$" list "${overview}")
string(REGEX MATCHALL "\n  [a-z]+ +[^\n]*" entries "\n${CMAKE_MATCH_1}")
if(NOT entries)
  message(FATAL_ERROR "no commands in the overview:\n${overview}")
endif()

string(REGEX REPLACE "\n+commands:\n.*$" "\n" usage "${overview}")
string(REGEX REPLACE "(^usage: |\n       )" "\n" usage "${usage}")
string(REGEX REPLACE "^\n" "" usage "${usage}")
roff("${usage}" usage)
set(page ".TH SCOPE\\-CLI 1 \"\" \"scope ${VERSION}\" \"User Commands\"
.SH NAME
scope\\-cli \\- the Scope capture core on files, for batch work and scripting
.SH SYNOPSIS
.nf
${usage}.fi
.SH DESCRIPTION
scope\\-cli reads, converts, exports, prints, fills, edits, searches and decodes Scope captures
as the windowed program does, and takes frames from the built\\-in signal source or a device.
Every run starts from the program's start\\-up state (default settings, sample clock 1 MHz,
channels C1 to C8 enabled); no settings file is read or written. Message boxes appear on
standard error as \\fBscope\\-cli: TEXT\\fR; a question is answered OK only with \\fB\\-\\-yes\\fR.
.SH COMMANDS
")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^\n  ([a-z]+) +(.*)$" ignored "${entry}")
  set(name ${CMAKE_MATCH_1})
  roff("${CMAKE_MATCH_2}" summary)
  help(text ${name})
  roff("${text}" text)
  string(APPEND page ".SS ${name}\n${summary}.\n.PP\n.nf\n${text}.fi\n")
endforeach()
string(APPEND page ".SH EXIT STATUS
0 on success, 1 on a failure or a question answered Cancel, 2 on a usage error.
.SH SEE ALSO
.BR scope (1)
")
file(WRITE ${OUTPUT} "${page}")

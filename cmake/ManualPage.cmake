# Makes distline(1) from docs/man/distline.1.in (cmake -P), filling in
#   @IRC_SETTINGS@  the roff list distline_settings_manual prints from the
#                   bot's settings table, and
#   @EXIT_STATUS@   the "Exit status" table of docs/host.md,
# so that neither list can drift from what the program does.
#
#   cmake -DTEMPLATE=... -DSETTINGS=... -DHOST_DOC=... -DOUTPUT=... -P ManualPage.cmake

# Markdown of the table's cells as roff: `code` in bold, "-" as a
# hyphen-minus, and the dashes of the text as they stand.
function(markdown_to_roff text out)
  string(REPLACE "<semicolon>" ";" text "${text}")
  string(REPLACE "<open>" "[" text "${text}")
  string(REPLACE "<close>" "]" text "${text}")
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "`([^`]*)`" "\\\\fB\\1\\\\fR" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${TEMPLATE} page)
file(READ ${SETTINGS} settings)
string(STRIP "${settings}" settings)

# The page as a list of lines. ";" and brackets mean something in a CMake
# list, so they stand as placeholders until a line is used.
file(READ ${HOST_DOC} doc)
string(REPLACE ";" "<semicolon>" doc "${doc}")
string(REPLACE "[" "<open>" doc "${doc}")
string(REPLACE "]" "<close>" doc "${doc}")
string(REPLACE "\n" ";" doc_lines "${doc}")
set(in_section OFF)
set(exit_status "")
foreach(line IN LISTS doc_lines)
  if(line MATCHES "^## ")
    if(line STREQUAL "## Exit status")
      set(in_section ON)
    else()
      set(in_section OFF)
    endif()
  elseif(in_section AND line MATCHES "^\\| ([0-9]+) \\| (.*) \\|$")
    markdown_to_roff("${CMAKE_MATCH_2}" text)
    string(APPEND exit_status ".TP\n.B ${CMAKE_MATCH_1}\n${text}.\n")
  endif()
endforeach()
if(exit_status STREQUAL "")
  message(FATAL_ERROR "${HOST_DOC} has no \"## Exit status\" table")
endif()
string(STRIP "${exit_status}" exit_status)

string(REPLACE "@IRC_SETTINGS@" "${settings}" page "${page}")
string(REPLACE "@EXIT_STATUS@" "${exit_status}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
